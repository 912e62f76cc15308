#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/time/Scheduler.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/Theme.h"
#include "engine/widgets/WindowOptions.h"

namespace engine {

class Engine;

// A window on the widgets layer: shadow, white panel, caption bar, optional
// close button, and the controls placed in it. It takes every touch that
// lands on it. Its scale is the requested one, or less where the whole
// window would not fit on the screen; everything in it follows that scale.
class Window : public Widget {
 public:
  // `requestClose` is what its close button does (the toolkit destroys it).
  Window(Engine& engine, WindowSpec options, const Theme& theme, std::function<void()> requestClose);
  ~Window() override;

  std::string caption() const override { return options_.caption; }
  void setCaption(std::string caption);
  std::optional<Bounds> screenBox() const override;
  bool isVisible() const override;

  const WindowSpec& options() const { return options_; }
  // What its close button does.
  const std::function<void()>& closeAction() const { return requestClose_; }
  const Theme& theme() const { return *theme_; }
  double effectiveScale() const { return scale_; }
  // Size in units, before scaling.
  Size size() const { return {options_.width, height_}; }
  Point origin() const { return origin_; }
  bool isGliding() const { return glider_.active(); }
  Group& group() { return *group_; }

  // Takes the control and builds it; the window may grow and rescale.
  void add(std::unique_ptr<Control> control);
  // False when no control of its own has this name.
  bool remove(const std::string& name);
  Control* find(const std::string& name) const;
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
  // Rebuilds the control after its content changed, and lays out again.
  void refresh(Control& control);

 private:
  struct Geometry {
    double height = 0;
    double scale = 1;
    std::vector<Bounds> frames;  // one per control, in units within the inner area
  };
  Geometry measure(double scale) const;
  void relayout(const Control* changed);
  void buildChrome();
  void buildCloseButton(Group& chrome, double barHeight);
  void placeCaption();
  void moveTo(Point topLeft);
  bool handleFrameTouch(const TouchEvent& event);
  void glide();

  Engine& engine_;
  WindowSpec options_;
  const Theme* theme_;
  std::function<void()> requestClose_;
  std::shared_ptr<Group> group_;
  std::shared_ptr<Group> chrome_;
  std::shared_ptr<Group> content_;
  std::shared_ptr<Text> captionText_;
  std::vector<std::unique_ptr<Control>> controls_;
  double height_ = 0;
  double scale_ = 0;
  Point origin_;
  bool moved_ = false;  // dragged or given a position: no longer centred

  // Dragging: where the touch holds the window, and its speed in units per ms.
  Point grab_;
  Point lastTouch_;
  Micros lastTouchTime_ = 0;
  Point velocity_;
  Point glideStep_;  // units per frame
  ScopedFrameListener glider_;
};

}  // namespace engine
