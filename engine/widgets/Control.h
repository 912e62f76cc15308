#pragma once
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Group.h"
#include "engine/widgets/ControlOptions.h"
#include "engine/widgets/Theme.h"
#include "engine/widgets/Widget.h"

namespace engine {

class Engine;

// What a control is built with: the engine, its window's look and the
// window's effective scale (display units per unit).
struct ControlLayout {
  Engine& engine;
  const Theme& theme;
  double scale = 1;
};

// Where a control's top-left sits in its window's inner area, in units; an
// axis without a value is centred.
struct ControlPosition {
  std::optional<double> x;
  std::optional<double> y;
};

// A widget placed in a window. It keeps its state itself and makes its
// display objects from it, again whenever its window's layout changes.
class Control : public Widget {
 public:
  Control(std::string name, WidgetKind kind, std::string window);
  ~Control() override;

  const std::string& window() const { return window_; }

  virtual Placement placement() const { return Placement::AtPosition; }
  virtual ControlPosition position() const = 0;
  // Width in units where the inner area is this wide (AtPosition only).
  virtual double widthIn(double innerWidth) const = 0;
  // The usual rule for it: a width that was set, else the rest of the inner
  // area to the right of `x`.
  static double setWidthOrRest(double width, double x, double innerWidth) {
    return width > 0 ? width : std::max(0.0, innerWidth - x);
  }
  // Height in units at this width; `freeHeight` is the inner height left
  // below its top when the window's height is fixed.
  virtual double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const = 0;

  // Makes its display objects (again) in `parent` over `frame`, which is in
  // units within the inner area.
  void build(Group& parent, const ControlLayout& layout, const Bounds& frame);
  // Makes them again where they were last built.
  void rebuild();
  bool isBuilt() const { return root_ != nullptr; }
  // Where it was last built, in units within the inner area.
  const Bounds& frame() const { return frame_; }

  std::optional<Bounds> screenBox() const override;
  bool isVisible() const override;

 protected:
  // Fills `root`, whose origin is the frame's top-left; `size` is the frame
  // scaled, the control's size on screen.
  virtual void buildContent(Group& root, const ControlLayout& layout, Size size) = 0;
  // Called before the display objects go away (cancel tweens and timers).
  virtual void tearDown() {}

  Engine* engine() const { return engine_; }

 private:
  std::string window_;
  Engine* engine_ = nullptr;
  const Theme* theme_ = nullptr;
  double scale_ = 1;
  Bounds frame_;
  std::shared_ptr<Group> root_;
};

}  // namespace engine
