#pragma once
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"

namespace engine {

constexpr double kContentWidth = 1024;
constexpr double kContentHeight = 768;

// The root of everything drawn, in three layers from bottom to top: the
// scenes' views, objects that float above every scene, and the widgets.
class Stage {
 public:
  Stage();

  Group& root() { return *root_; }
  const Group& root() const { return *root_; }
  Group& scenes() { return *scenes_; }
  const Group& scenes() const { return *scenes_; }
  Group& overlay() { return *overlay_; }
  const Group& overlay() const { return *overlay_; }
  Group& widgets() { return *widgets_; }
  const Group& widgets() const { return *widgets_; }

  // Topmost visible object with this name, in any layer.
  DisplayPtr findVisible(std::string_view name) const;
  // Visible objects that could take a touch at this point, topmost first.
  std::vector<DisplayPtr> touchCandidates(Point p) const;
  // Every visible text object, in drawing order.
  std::vector<std::shared_ptr<const Text>> visibleTexts() const;
  // Number of objects in the tree (for leak and growth checks).
  std::size_t objectCount() const;

 private:
  GroupPtr root_;
  GroupPtr scenes_;
  GroupPtr overlay_;
  GroupPtr widgets_;
};

}  // namespace engine
