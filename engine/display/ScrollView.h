#pragma once
#include <optional>

#include "engine/display/Group.h"
#include "engine/time/Scheduler.h"

namespace engine {

// A vertically scrolling view: its children form the content, laid out from
// the view's top-left corner and clipped to the view's box. Dragging scrolls
// the content; on release it glides on and slows down, never past either end.
class ScrollView : public Group {
 public:
  ScrollView(Scheduler& scheduler, Size viewSize);
  ~ScrollView() override;

  Size contentSize() const override { return viewSize_; }
  Bounds localBounds() const override;
  bool containsLocal(Point p) const override;

  // Content offset: 0 shows the top; negative values have scrolled down.
  double scrollY() const { return scrollY_; }
  void scrollTo(double offset);
  // Scrolls so that the content's point at `contentY` is in the middle of the view.
  void scrollToShow(double contentY);
  double contentHeight() const;
  // The box of the content area within the view's own coordinates.
  Bounds viewBox() const;

  Affine childTransform() const override;

  std::optional<Color> background;

 private:
  bool handleTouch(const TouchEvent& event);
  void glide();
  double clamp(double offset) const;

  Scheduler& scheduler_;
  Size viewSize_;
  double scrollY_ = 0;
  double dragStartScroll_ = 0;
  double lastY_ = 0;
  Micros lastTime_ = 0;
  double velocity_ = 0;  // content units per millisecond
  ScopedFrameListener glider_;
};

}  // namespace engine
