/*
 * Draws a track with a knob, optional ticks and a value bubble, and turns touches into whole
 * values on a step grid. valueAt takes a position to a value through snap, and xFor goes the other
 * way; both use the track ends that buildContent sets. A touch that changes the value stores it,
 * redraws through showValue and then calls onChange.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/input/Tappable.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Knob.h"

namespace engine {

// The limits are put right before snap uses them: it divides by step, and clamp needs minimum not
// above maximum. A step of 0 becomes 1.
Slider::Slider(SliderSpec options)
    : Control(options.name, WidgetKind::Slider, options.window), options_(std::move(options)) {
  options_.step = std::max(1, options_.step);
  options_.maximum = std::max(options_.minimum, options_.maximum);
  value_ = snap(options_.value);
}

std::string Slider::caption() const { return options_.bubbleText ? options_.bubbleText(value_) : std::string(); }

void Slider::describeState(nlohmann::json& out) const { out["value"] = value_; }

double Slider::widthIn(double innerWidth) const { return setWidthOrRest(options_.width, options_.x, innerWidth); }

double Slider::heightFor(double, std::optional<double>, const ControlLayout& layout) const {
  return layout.theme.sizes.slider;
}

// Steps count from the minimum, not from zero. With 0 to 10 in steps of 4, 9 gives 8, while 10
// rounds up to 12 and is clamped to 10, so the maximum can be reached off the grid.
int Slider::snap(double value) const {
  const double steps = std::round((value - options_.minimum) / options_.step);
  const int snapped = options_.minimum + static_cast<int>(steps) * options_.step;
  // The last step may overshoot a maximum that is not on the step grid.
  return std::clamp(snapped, options_.minimum, options_.maximum);
}

// With a track from 20 to 220 and values 0 to 100, 25 lies at 70. An empty range would divide by
// zero, so it rests at the left end.
double Slider::xFor(int value) const {
  const int range = options_.maximum - options_.minimum;
  if (range == 0) return trackLeft_;
  return trackLeft_ + (trackRight_ - trackLeft_) * (value - options_.minimum) / range;
}

int Slider::valueAt(double x) const {
  const double span = trackRight_ - trackLeft_;
  if (span <= 0) return options_.minimum;
  const double fraction = std::clamp((x - trackLeft_) / span, 0.0, 1.0);
  return snap(options_.minimum + fraction * (options_.maximum - options_.minimum));
}

void Slider::buildContent(Group& root, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const Theme& theme = layout.theme;
  const double s = layout.scale;
  scale_ = s;
  root_ = std::static_pointer_cast<Group>(root.shared_from_this());
  pressed_ = false;

  // Made first, so it lies under the other parts; it covers the whole control and carries the
  // touch handler.
  auto area = display.newRect(&root, size.width, size.height);
  area->anchorX = 0;
  area->anchorY = 0;
  area->fill = Color::transparent();

  // The track is inset by the knob's radius to keep the knob inside at both ends: height 50 and
  // width 300 give a radius of 18 and a track from 18 to 282.
  knobRadius_ = size.height * 0.36;
  trackLeft_ = knobRadius_;
  trackRight_ = std::max(trackLeft_, size.width - knobRadius_);
  const double centreY = size.height / 2;
  const double trackHeight = std::max(2.0, 5 * s);

  // A tickEvery of zero would keep the loop from ever advancing.
  if (options_.tickEvery > 0 && options_.maximum > options_.minimum) {
    const double tickHeight = 5 * s;
    for (int v = options_.minimum; v <= options_.maximum; v += options_.tickEvery) {
      auto tick = display.newRect(&root, std::max(1.0, 1.5 * s), tickHeight);
      tick->fill = theme.colours.tick;
      tick->x = xFor(v);
      tick->y = centreY + trackHeight / 2 + 3 * s + tickHeight / 2;
    }
  }

  auto track = display.newRect(&root, trackRight_ - trackLeft_ + trackHeight, trackHeight);
  track->cornerRadius = trackHeight / 2;
  track->fill = theme.colours.sliderTrack;
  track->x = (trackLeft_ + trackRight_) / 2;
  track->y = centreY;

  fill_ = display.newRect(&root, trackHeight, trackHeight);
  fill_->cornerRadius = trackHeight / 2;
  fill_->fill = theme.colours.accent;
  fill_->anchorX = 0;
  fill_->x = trackLeft_ - trackHeight / 2;
  fill_->y = centreY;

  knob_ = newKnob(display, &root, theme, knobRadius_ * 2, s);
  knob_->y = centreY;
  knob_->setName(name() + ".knob");

  // The bubble: a dark rounded box with a pointer, above the knob.
  bubble_ = display.newGroup(&root);
  bubble_->visible = false;
  const double bubbleHeight = theme.fontSizes.bubble * s * 2.2;
  // A square turned on its corner, half hidden under the box: a pointer.
  auto pointer = display.newRect(bubble_.get(), 7 * s, 7 * s);
  pointer->rotation = 45;
  pointer->cornerRadius = s;
  pointer->fill = theme.colours.bubbleFill;
  // The turned square reaches about 4.95 * s from its centre, so its tip shows just under the box,
  // whose bottom edge is at the same -4 * s.
  pointer->y = -4 * s;
  bubbleBox_ = display.newRect(bubble_.get(), bubbleHeight * 2, bubbleHeight);
  bubbleBox_->cornerRadius = theme.radii.bubble * s;
  bubbleBox_->fill = theme.colours.bubbleFill;
  bubbleBox_->anchorY = 1;
  bubbleBox_->y = -4 * s;
  bubbleText_ = display.newText(bubble_.get(), "", theme.fonts.bubble, theme.fontSizes.bubble * s);
  bubbleText_->color = theme.colours.bubbleText;
  bubbleText_->y = -4 * s - bubbleHeight / 2;
  bubble_->y = centreY - knobRadius_ - 2 * s;
  bubble_->setName(name() + ".bubble");

  // Comes after the fill, knob and bubble are made, since it writes to them.
  showValue();
  area->onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

bool Slider::handleTouch(const TouchEvent& event) {
  auto root = root_.lock();
  if (!root) return false;
  const double x = root->worldTransform().inverted().apply(event.position).x;
  switch (event.phase) {
    case TouchPhase::Began:
      pressed_ = true;
      // A touch on the knob drags it from where it was grabbed; one on the
      // track moves the knob there.
      grabOffset_ = std::abs(x - xFor(value_)) <= knobRadius_ ? xFor(value_) - x : 0;
      root->toFront();
      showBubble(true);
      break;
    case TouchPhase::Moved: break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      pressed_ = false;
      showBubble(false);
      return true;
  }
  // With the knob at 70 and grabbed at 64, the offset is 6, so the value does not jump. Began gets
  // here too, which lets a touch on the track set the value at once.
  const int next = valueAt(x + grabOffset_);
  if (next == value_) return true;
  value_ = next;
  showValue();
  if (options_.onChange) {
    auto onChange = options_.onChange;  // the callback may destroy this slider
    onChange(value_);
  }
  return true;
}

// Does not call onChange, so the app can set a value from that callback without a loop.
void Slider::setValue(int value) {
  value_ = snap(value);
  showValue();
}

void Slider::showValue() {
  if (!knob_) return;
  const double x = xFor(value_);
  knob_->x = x;
  // The fill ends half its height past the knob's centre. With the track starting at 18 and a fill
  // 6 high, it begins at 15; a knob at 118 makes it 106 wide, and at the minimum it is a dot 6
  // wide.
  fill_->setContentSize({x - fill_->x + fill_->contentSize().height / 2, fill_->contentSize().height});
  bubble_->x = x;
  if (pressed_ && options_.bubbleText) {
    bubbleText_->setText(options_.bubbleText(value_));
    const double width = bubbleText_->contentSize().width + 16 * scale_;
    bubbleBox_->setContentSize({width, bubbleBox_->contentSize().height});
  }
}

// showValue fills in the text only while pressed_ is set, so handleTouch sets that first.
void Slider::showBubble(bool on) {
  if (!bubble_) return;
  bubble_->visible = on && static_cast<bool>(options_.bubbleText);
  showValue();
}

}  // namespace engine
