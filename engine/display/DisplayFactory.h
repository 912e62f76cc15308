#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/ScrollView.h"
#include "engine/display/Shapes.h"

namespace engine {

// Makes display objects and wires them to what they need (the clock, text
// metrics, the choice between an image file and its "@2" variant). Every
// factory call appends the new object to `parent` when one is given.
class DisplayFactory {
 public:
  // Maps a requested image file to the file to load (the "@2" rule lives there).
  using ImageResolver = std::function<std::string(const std::string& file)>;

  DisplayFactory(Scheduler& scheduler, std::shared_ptr<const TextMetrics> metrics, ImageResolver resolver);

  std::shared_ptr<Group> newGroup(Group* parent = nullptr) const;
  std::shared_ptr<Image> newImage(Group* parent, std::string file, double width, double height) const;
  std::shared_ptr<Text> newText(Group* parent, std::string text, std::string font, double size) const;
  std::shared_ptr<Text> newTextBlock(Group* parent, std::string text, std::string font, double size, double width,
                                     double height) const;
  std::shared_ptr<Rectangle> newRect(Group* parent, double width, double height) const;
  std::shared_ptr<FrameStrip> newFrameStrip(Group* parent, std::string file, Size frameSize, int frameCount,
                                            int columns = 0) const;
  std::shared_ptr<ScrollView> newScrollView(Group* parent, double width, double height) const;
  // Masks `object` with an image of the given content size, centred on it.
  void setMask(DisplayObject& object, std::string file, double width, double height) const;

  std::string resolveImage(const std::string& file) const { return resolver_ ? resolver_(file) : file; }
  const std::shared_ptr<const TextMetrics>& metrics() const { return metrics_; }
  Scheduler& scheduler() const { return scheduler_; }

 private:
  Scheduler& scheduler_;
  std::shared_ptr<const TextMetrics> metrics_;
  ImageResolver resolver_;
};

}  // namespace engine
