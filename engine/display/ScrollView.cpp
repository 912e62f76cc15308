/*
 * Scrolls a group's content vertically by drag and lets it glide on after release. Touches set the
 * offset and record the latest speed; on release a frame listener takes over and moves the offset
 * until the speed fades or an end is reached. Each change of offset goes through the same clamp,
 * and the child transform carries it to drawing and hit tests.
 */
#include "engine/display/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Each step is 5% shorter than the last, so a whole glide covers less than 1 / 0.05 = 20 times its
// first step.
constexpr double kFrictionPerFrame = 0.95;
constexpr double kStopSpeed = 0.02;  // content units per millisecond
}  // namespace

ScrollView::ScrollView(Scheduler& scheduler, Size viewSize)
    : Group(DisplayKind::ScrollView), scheduler_(scheduler), viewSize_(viewSize) {
  onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

ScrollView::~ScrollView() = default;

// Goes back to the box made from the view's size; the group's version would grow with the content.
Bounds ScrollView::localBounds() const { return DisplayObject::localBounds(); }

Bounds ScrollView::viewBox() const { return DisplayObject::localBounds(); }

bool ScrollView::containsLocal(Point p) const { return viewBox().contains(p) && insideMask(p); }

Affine ScrollView::childTransform() const {
  const Bounds box = viewBox();
  return Affine::translation(box.left, box.top + scrollY_);
}

double ScrollView::contentHeight() const {
  // Starting at 0 makes the height 0 without children. Hidden children count as well.
  double bottom = 0;
  for (const auto& child : children()) {
    const Bounds b = child->localBounds();
    const Affine m = child->localTransform();
    for (Point p : {Point{b.left, b.top}, Point{b.right, b.bottom}, Point{b.left, b.bottom}, Point{b.right, b.top}}) {
      bottom = std::max(bottom, m.apply(p).y);
    }
  }
  return bottom;
}

double ScrollView::clamp(double offset) const {
  // A 400 high view of 1000 high content scrolls down to -600. Content shorter than the view gives
  // 0, so it stays put.
  const double lowest = std::min(0.0, viewSize_.height - contentHeight());
  return std::clamp(offset, lowest, 0.0);
}

void ScrollView::scrollTo(double offset) { scrollY_ = clamp(offset); }

void ScrollView::scrollToShow(double contentY) { scrollTo(viewSize_.height / 2 - contentY); }

bool ScrollView::handleTouch(const TouchEvent& event) {
  switch (event.phase) {
    case TouchPhase::Began:
      // A new touch catches gliding content where it is.
      glider_.reset();
      velocity_ = 0;
      dragStartScroll_ = scrollY_;
      lastY_ = event.position.y;
      lastTime_ = event.time;
      return true;
    case TouchPhase::Moved: {
      const double dt = toMillis(event.time - lastTime_);
      // Two events with the same time keep the previous speed and avoid a division by zero.
      if (dt > 0) velocity_ = (event.position.y - lastY_) / dt;
      lastY_ = event.position.y;
      lastTime_ = event.time;
      // Measured from the start of the drag, so a finger that went past an end must come back as
      // far before the content follows.
      scrollTo(dragStartScroll_ + (event.position.y - event.start.y));
      return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (std::abs(velocity_) > kStopSpeed) {
        glider_ = ScopedFrameListener(scheduler_, [this](const FrameEvent&) { glide(); });
      }
      return true;
  }
  return true;
}

void ScrollView::glide() {
  const double frameMs = 1000.0 / kFramesPerSecond;
  const double before = scrollY_;
  scrollTo(scrollY_ + velocity_ * frameMs);
  velocity_ *= kFrictionPerFrame;
  // An unchanged offset means the clamp held it at an end, so further frames would do nothing.
  if (std::abs(velocity_) < kStopSpeed || scrollY_ == before) {
    velocity_ = 0;
    glider_.reset();
  }
}

}  // namespace engine
