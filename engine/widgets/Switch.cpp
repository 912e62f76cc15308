/*
 * Builds and drives an on/off row: a caption, a track with a knob at the right, and one tap area
 * over the whole of it. A tap runs toggle(), which flips state_, redraws through showState() and
 * then reports to the callback; setState() takes the same route without the callback. showState()
 * alone turns state_ into what is seen, using the positions and colours that buildContent()
 * stored.
 */
#include "engine/widgets/Switch.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/input/Tappable.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Knob.h"
#include "engine/widgets/TextFit.h"

namespace engine {

namespace {
constexpr double kKnobMoveMs = 120;
}

// The base reads name and window before options is moved away; state_ then reads options_, not the
// emptied parameter, and relies on options_ being declared before it.
Switch::Switch(SwitchSpec options)
    : Control(options.name, WidgetKind::Switch, options.window), options_(std::move(options)), state_(options_.state) {}

Switch::~Switch() { knobTween_.cancel(); }

void Switch::describeState(nlohmann::json& out) const { out["state"] = state_; }

double Switch::widthIn(double innerWidth) const { return setWidthOrRest(options_.width, options_.x, innerWidth); }

double Switch::heightFor(double, std::optional<double>, const ControlLayout& layout) const {
  return layout.theme.sizes.switchHeight;
}

void Switch::buildContent(Group& root, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const Theme& theme = layout.theme;
  const double s = layout.scale;
  onColour_ = theme.colours.accent;
  offColour_ = theme.colours.switchOff;

  // The whole row takes the tap.
  auto area = display.newRect(&root, size.width, size.height);
  area->anchorX = 0;
  area->anchorY = 0;
  area->fill = Color::transparent();

  const double trackHeight = size.height * 0.8;
  const double trackWidth = trackHeight * 1.75;
  track_ = display.newRect(&root, trackWidth, trackHeight);
  track_->cornerRadius = trackHeight / 2;
  track_->x = size.width - trackWidth / 2;
  track_->y = size.height / 2;

  const double knobSize = trackHeight - 4 * s;
  knob_ = newKnob(display, &root, theme, knobSize, s);
  knob_->y = size.height / 2;
  // For a 200 by 28 row the track is 39.2 wide and 22.4 high, so the knob's x is 172 when off and
  // 188.8 when on.
  knobOffX_ = size.width - trackWidth + trackHeight / 2;
  knobOnX_ = size.width - trackHeight / 2;

  const std::string& font = theme.fonts.label;
  const double points = theme.fontSizes.text * s;
  captionRoom_ = std::max(0.0, size.width - trackWidth - 8 * s);
  text_ = display.newText(&root, "", font, points);
  text_->color = theme.colours.text;
  text_->anchorX = 0;
  text_->y = size.height / 2;
  text_->setName(name() + ".caption");

  // Comes last because showState() needs the text, track, knob, colours and positions set above;
  // it also fills in the empty caption.
  showState(false);
  makeTappable(*area, {[this] { toggle(); }, nullptr});
}

void Switch::toggle() {
  state_ = !state_;
  showState(true);
  if (options_.onChange) {
    auto onChange = options_.onChange;  // the callback may destroy this switch
    onChange(state_);
  }
}

void Switch::setState(bool on) {
  if (on == state_) return;
  state_ = on;
  showState(false);
}

void Switch::showState(bool animate) {
  // Before the content is built only state_ changes; buildContent() shows it later.
  if (!knob_ || !engine()) return;
  const auto& metrics = *engine()->display().metrics();
  text_->setText(fitText(metrics, text_->font(), text_->fontSize(), caption(), captionRoom_));
  track_->fill = state_ ? onColour_ : offColour_;
  // A tween still running from an earlier tap would go on moving the knob against the new target.
  knobTween_.cancel();
  const double target = state_ ? knobOnX_ : knobOffX_;
  if (animate) {
    TweenSpec move;
    move.to.x = target;
    move.durationMs = kKnobMoveMs;
    move.easing = Easing::OutQuad;
    knobTween_ = engine()->tweens().to(knob_, std::move(move));
  } else {
    knob_->x = target;
  }
}

}  // namespace engine
