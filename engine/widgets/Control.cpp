/*
 * Owns the display group of a control and replaces it on each build, remembering the engine,
 * theme, scale and frame used. Rebuild replays those remembered values, so the theme and engine
 * must outlive the control's last rebuild.
 */
#include "engine/widgets/Control.h"

#include "engine/runtime/Engine.h"

namespace engine {

Control::Control(std::string name, WidgetKind kind, std::string window)
    : Widget(std::move(name), kind), window_(std::move(window)) {}

Control::~Control() {
  if (root_) root_->removeSelf();
}

void Control::build(Group& parent, const ControlLayout& layout, const Bounds& frame) {
  std::optional<std::size_t> index;
  if (root_) {
    // Runs while the old group is still attached, before its objects go away.
    tearDown();
    index = parent.indexOf(root_.get());  // a rebuilt control keeps its place in the drawing order
    root_->removeSelf();
  }
  engine_ = &layout.engine;
  theme_ = &layout.theme;
  scale_ = layout.scale;
  frame_ = frame;
  root_ = layout.engine.display().newGroup();
  root_->setName(name());
  root_->x = frame.left * layout.scale;
  root_->y = frame.top * layout.scale;
  // The old group is already out, so its former index is the gap it left; a first build goes on
  // top.
  parent.insertAt(index.value_or(parent.size()), root_);
  buildContent(*root_, layout, {frame.width() * layout.scale, frame.height() * layout.scale});
}

void Control::rebuild() {
  // Does nothing before the first build or once the group has left its parent.
  if (!root_ || !engine_ || !root_->parent()) return;
  build(*root_->parent(), {*engine_, *theme_, scale_}, frame_);
}

std::optional<Bounds> Control::screenBox() const {
  if (!root_) return std::nullopt;
  const Affine world = root_->worldTransform();
  const Point topLeft = world.apply({0, 0});
  // The group's own coordinates are already scaled: a frame 100 units wide at scale 2 ends at x
  // 200 before the world transform.
  const Point bottomRight = world.apply({frame_.width() * scale_, frame_.height() * scale_});
  return Bounds{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool Control::isVisible() const { return root_ && root_->isEffectivelyVisible() && root_->parent(); }

}  // namespace engine
