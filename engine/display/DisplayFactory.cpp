/*
 * Builds display objects with their dependencies already in place and hands them back as shared
 * pointers. Image names pass through the resolver on the way, and the objects keep both the
 * requested and the resolved name. Each new object goes through one helper that appends it to the
 * parent, so it lands on top of the children already there.
 */
#include "engine/display/DisplayFactory.h"

namespace engine {

namespace {
template <typename T>
std::shared_ptr<T> attach(Group* parent, std::shared_ptr<T> object) {
  // The parent shares ownership with the caller. Without a parent, the returned pointer is all
  // that keeps the object alive.
  if (parent) parent->insert(object);
  return object;
}
}  // namespace

// The scheduler is held by reference, here and in the scroll views made below, so it must outlive
// them all.
DisplayFactory::DisplayFactory(Scheduler& scheduler, std::shared_ptr<const TextMetrics> metrics, ImageResolver resolver)
    : scheduler_(scheduler), metrics_(std::move(metrics)), resolver_(std::move(resolver)) {}

std::shared_ptr<Group> DisplayFactory::newGroup(Group* parent) const {
  return attach(parent, std::make_shared<Group>());
}

std::shared_ptr<Image> DisplayFactory::newImage(Group* parent, std::string file, double width, double height) const {
  // Resolved first, while the name is still intact; the next line moves it away.
  std::string resolved = resolveImage(file);
  return attach(parent, std::make_shared<Image>(std::move(file), std::move(resolved), Size{width, height}));
}

std::shared_ptr<Text> DisplayFactory::newText(Group* parent, std::string text, std::string font, double size) const {
  return attach(parent, std::make_shared<Text>(metrics_, std::move(text), std::move(font), size));
}

std::shared_ptr<Text> DisplayFactory::newTextBlock(Group* parent, std::string text, std::string font, double size,
                                                   double width, double height) const {
  auto block = std::make_shared<Text>(metrics_, std::move(text), std::move(font), size);
  block->setBlock(width, height);
  return attach(parent, std::move(block));
}

std::shared_ptr<Rectangle> DisplayFactory::newRect(Group* parent, double width, double height) const {
  return attach(parent, std::make_shared<Rectangle>(Size{width, height}));
}

std::shared_ptr<FrameStrip> DisplayFactory::newFrameStrip(Group* parent, std::string file, Size frameSize,
                                                          int frameCount, int columns) const {
  FrameStrip::Sheet sheet;
  sheet.resolvedFile = resolveImage(file);
  sheet.file = std::move(file);
  sheet.frameSize = frameSize;
  sheet.frameCount = frameCount;
  // With 0 columns the strip takes all its frames to lie in a single row.
  sheet.columns = columns;
  return attach(parent, std::make_shared<FrameStrip>(scheduler_, std::move(sheet)));
}

std::shared_ptr<ScrollView> DisplayFactory::newScrollView(Group* parent, double width, double height) const {
  return attach(parent, std::make_shared<ScrollView>(scheduler_, Size{width, height}));
}

void DisplayFactory::setMask(DisplayObject& object, std::string file, double width, double height) const {
  Mask m;
  m.resolvedFile = resolveImage(file);
  m.file = std::move(file);
  m.width = width;
  m.height = height;
  // Replaces the whole mask, so a shift in x or y set on an earlier one goes back to 0.
  object.mask = std::move(m);
}

}  // namespace engine
