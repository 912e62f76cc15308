/*
 * Lays out and draws a captioned panel with its controls, and moves it when a touch drags or
 * throws it. Adding, removing or refreshing a control leads to relayout, which has measure work
 * out a geometry without changing the window, stores the height and scale, redraws the chrome when
 * either differs, and builds the controls that need it. Layout is in units before scaling, while
 * the chrome, the origin and touches are in screen coordinates. Dragging, gliding and redrawing
 * all place the window through moveTo, which keeps it on the screen.
 */
#include "engine/widgets/Window.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Tappable.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/TextFit.h"

namespace engine {

namespace {

// A first step of 10 units gives steps of 10, 7, 4.9 and so on: nine moves and about 32 units in
// all before the next step falls below kGlideStopStep.
constexpr double kGlideFalloff = 0.7;   // the glide's speed is multiplied by this every frame
constexpr double kGlideStopStep = 0.5;  // display units per frame below which it stops
constexpr double kRestedMs = 100;       // a touch that rested this long before release throws nothing
constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

bool isBottom(Placement p) { return p != Placement::AtPosition; }

// Exact comparison is enough: the same inputs measure to the same numbers, and a tiny difference
// would only cost one more build.
bool sameBounds(const Bounds& a, const Bounds& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// The base class is initialised first, so it reads options.name before options is moved into the
// member. The theme is kept by address and must outlive the window.
Window::Window(Engine& engine, WindowSpec options, const Theme& theme, std::function<void()> requestClose)
    : Widget(options.name, WidgetKind::Window),
      engine_(engine),
      options_(std::move(options)),
      theme_(&theme),
      requestClose_(std::move(requestClose)) {
  // Leaves an inner width of at least one unit: with a margin of 20, a width of 30 becomes 41.
  options_.width = std::max(options_.width, 2 * options_.margin + 1);
  options_.scale = options_.scale > 0 ? options_.scale : 1;
  const auto& display = engine_.display();
  group_ = display.newGroup(&engine_.stage().widgets());
  group_->setName(name());
  chrome_ = display.newGroup(group_.get());
  content_ = display.newGroup(group_.get());
  // Must be settled before relayout, because buildChrome reads moved_ to choose between the given
  // position and the centre of the screen.
  moved_ = options_.position.has_value();
  if (options_.position) origin_ = *options_.position;
  // height_ and scale_ are still 0 here, so this first pass counts as a resize and draws the
  // chrome even though there are no controls yet.
  relayout(nullptr);
}

Window::~Window() {
  // Stops the frame callback, which holds this window, before anything it uses goes. The controls
  // follow while the group they were built in still exists.
  glider_.reset();
  controls_.clear();
  group_->removeSelf();
}

std::optional<Bounds> Window::screenBox() const {
  return Bounds{origin_.x, origin_.y, origin_.x + options_.width * scale_, origin_.y + height_ * scale_};
}

bool Window::isVisible() const { return group_->isEffectivelyVisible() && group_->parent(); }

// Works in two passes: the first finds the size of each control and from these the height of the
// window, the second places the controls, since centred and bottom placements need the final
// height. The scale passed in only affects how controls measure themselves; the one returned is
// what the window should be shown at.
Window::Geometry Window::measure(double scale) const {
  const Theme& theme = *theme_;
  const ControlLayout layout{engine_, theme, scale};
  const double bar = theme.sizes.captionBar;
  const double margin = options_.margin;
  const double innerWidth = std::max(0.0, options_.width - 2 * margin);
  const double gap = theme.sizes.gap;
  // Two halves and the gap between them fill the inner width: 360 units with a gap of 10 give 175
  // each.
  const double halfWidth = std::max(0.0, (innerWidth - gap) / 2);
  auto bottomWidth = [&](Placement p) { return p == Placement::BottomFull ? innerWidth : halfWidth; };

  // Controls along the bottom edge form a band below the others.
  double band = 0;
  // The band is as high as its tallest control, not the sum, as bottom controls share one edge.
  for (const auto& c : controls_) {
    if (isBottom(c->placement())) band = std::max(band, c->heightFor(bottomWidth(c->placement()), {}, layout));
  }
  const double bandWithGap = band > 0 ? band + gap : 0;

  const bool fixed = options_.height > 0;
  // Takes leastHeight into account just as the final height does below, so controls that fill the
  // free space are measured against the height the window really gets.
  const double fixedInner = std::max(options_.height, options_.leastHeight) - bar - 2 * margin;
  std::vector<Size> sizes;
  double contentBottom = 0;
  for (const auto& c : controls_) {
    const Placement p = c->placement();
    if (isBottom(p)) {
      const double w = bottomWidth(p);
      sizes.push_back({w, c->heightFor(w, {}, layout)});
      continue;
    }
    const double w = c->widthIn(innerWidth);
    // A control without a y counts from the top here, so it adds just its own height to the
    // content; the second pass then centres it.
    const double top = c->position().y.value_or(0);
    // Only a fixed height has a known remainder to offer. Otherwise the window grows with its
    // controls and they choose their height unbounded.
    const auto free = fixed ? std::optional<double>(fixedInner - bandWithGap - top) : std::nullopt;
    const double h = c->heightFor(w, free, layout);
    sizes.push_back({w, h});
    contentBottom = std::max(contentBottom, top + h);
  }

  Geometry g;
  g.height = fixed ? options_.height : bar + 2 * margin + contentBottom + bandWithGap;
  g.height = std::max(g.height, options_.leastHeight);
  // Never above the requested scale. A window twice as high as the content area gets at most 0.5,
  // whatever was asked for.
  g.scale = std::min({options_.scale, kContentWidth / options_.width, kContentHeight / g.height});
  const double innerHeight = g.height - bar - 2 * margin;
  // Both branches of the first pass push one size per control, so sizes, frames and controls_
  // share the same index.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const Control& c = *controls_[i];
    const Size size = sizes[i];
    double left = 0;
    double top = 0;
    switch (c.placement()) {
      case Placement::AtPosition: {
        const ControlPosition at = c.position();
        left = at.x.value_or((innerWidth - size.width) / 2);
        // Centres within the space above the bottom band; a control too high for that space starts
        // at the top edge.
        top = at.y.value_or(std::max(0.0, (innerHeight - bandWithGap - size.height) / 2));
        break;
      }
      case Placement::BottomLeftHalf:
      // Each bottom control stands on the lower edge by its own height, so a low one beside a
      // higher one lines up at the bottom.
      case Placement::BottomFull: top = innerHeight - size.height; break;
      case Placement::BottomRightHalf:
        left = innerWidth - size.width;
        top = innerHeight - size.height;
        break;
    }
    g.frames.push_back({left, top, left + size.width, top + size.height});
  }
  return g;
}

// Brings the window in line with its controls. `changed` names a control whose content may differ
// although its frame does not; it is built in any case. Null means no such control.
void Window::relayout(const Control* changed) {
  // scale_ is 0 only before the first layout, when the requested scale is the best guess. At most
  // one more measurement follows, so a scale that keeps shifting with the text wrap cannot loop.
  Geometry g = measure(scale_ > 0 ? scale_ : options_.scale);
  // Text wraps a little differently at another scale: measure again there.
  if (g.scale != (scale_ > 0 ? scale_ : options_.scale)) g = measure(g.scale);
  const bool resized = g.height != height_ || g.scale != scale_;
  height_ = g.height;
  scale_ = g.scale;
  if (resized) buildChrome();

  const ControlLayout layout{engine_, *theme_, scale_};
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Control& c = *controls_[i];
    // After a resize every control is rebuilt, as its drawing depends on the scale. Otherwise
    // untouched controls keep their display objects.
    if (resized || !c.isBuilt() || &c == changed || !sameBounds(c.frame(), g.frames[i])) {
      c.build(*content_, layout, g.frames[i]);
    }
  }
}

// Redraws everything but the controls from the stored height and scale. Objects are made from back
// to front: shadow, panel, caption bar, text, outline, close button.
void Window::buildChrome() {
  const auto& display = engine_.display();
  const Theme& theme = *theme_;
  const double s = scale_;
  const double width = options_.width * s;
  const double height = height_ * s;
  const double radius = theme.radii.window * s;
  const double bar = theme.sizes.captionBar * s;
  chrome_->clear();

  if (options_.shadow && theme.shadow.enabled && theme.shadow.layers > 0) {
    // Layers of growing size; where all overlap they add up to the theme's
    // opacity. They crowd near the panel, so the shadow fades out softly.
    const int layers = theme.shadow.layers;
    // The inverse of stacking: n layers of opacity e cover 1 - (1 - e)^n. For an opacity of 0.36
    // in two layers each gets 0.2, since 1 - 0.8 * 0.8 = 0.36.
    const double each = 1 - std::pow(1 - theme.shadow.opacity, 1.0 / layers);
    Color colour = theme.colours.shadow;
    colour.a = static_cast<std::uint8_t>(std::lround(255 * each));
    for (int i = layers; i >= 1; --i) {
      // The exponent pulls the inner layers in: of four layers, the smallest grows by about 11% of
      // the spread, then 33%, 63% and 100%. Going down from the largest puts the smaller ones on
      // top.
      const double grow = theme.shadow.spread * s * std::pow(static_cast<double>(i) / layers, 1.6);
      auto layer = display.newRect(chrome_.get(), width + 2 * grow, height + 2 * grow);
      layer->x = width / 2;
      layer->y = height / 2 + theme.shadow.offsetY * s;
      layer->cornerRadius = radius + grow;
      layer->fill = colour;
    }
  }

  auto frame = display.newRect(chrome_.get(), width, height);
  frame->anchorX = 0;
  frame->anchorY = 0;
  frame->cornerRadius = radius;
  frame->fill = theme.colours.panel;
  frame->setName(name() + ".frame");
  frame->onTouch = [this](const TouchEvent& e) { return handleFrameTouch(e); };

  auto barRect = display.newRect(chrome_.get(), width, bar);
  barRect->anchorX = 0;
  barRect->anchorY = 0;
  barRect->cornerRadius = std::min(radius, bar / 2);
  barRect->fill = theme.colours.captionBar;
  // A square strip as high as the corner radius covers the bar's lower rounded corners, so only
  // the upper ones show.
  auto barBottom = display.newRect(chrome_.get(), width, barRect->cornerRadius);
  barBottom->anchorX = 0;
  barBottom->anchorY = 1;
  barBottom->y = bar;
  barBottom->fill = theme.colours.captionBar;
  auto gloss = display.newRect(chrome_.get(), width, bar / 2);
  gloss->anchorX = 0;
  gloss->anchorY = 0;
  gloss->cornerRadius = std::min(radius, bar / 4);
  gloss->fill = theme.colours.captionGloss;
  auto edge = display.newRect(chrome_.get(), width, std::max(1.0, 0.75 * s));
  edge->anchorX = 0;
  edge->y = bar;
  edge->fill = {0, 0, 0, 60};

  // Made empty because placeCaption needs the object's font and size to fit the text.
  captionText_ = display.newText(chrome_.get(), "", theme.fonts.caption, theme.fontSizes.caption * s);
  captionText_->color = theme.colours.captionText;
  captionText_->y = bar / 2;
  placeCaption();

  auto outline = display.newRect(chrome_.get(), width, height);
  outline->anchorX = 0;
  outline->anchorY = 0;
  outline->cornerRadius = radius;
  outline->fill = Color::transparent();
  outline->stroke = theme.colours.panelStroke;
  outline->strokeWidth = std::max(1.0, 0.75 * s);

  if (options_.closeButton) buildCloseButton(*chrome_, bar);

  content_->x = options_.margin * s;
  content_->y = (theme.sizes.captionBar + options_.margin) * s;

  const Point centred{(kContentWidth - width) / 2, (kContentHeight - height) / 2};
  // A window that was moved or given a position keeps its top left when it is resized, clamped
  // again for the new size; any other is centred afresh.
  moveTo(moved_ ? origin_ : centred);
}

void Window::buildCloseButton(Group& chrome, double barHeight) {
  const auto& display = engine_.display();
  const Theme& theme = *theme_;
  // Leaves at least 2 units of the bar, before scaling, above and below the disc.
  const double size = std::min(theme.sizes.closeButton * scale_, barHeight - 4 * scale_);
  auto button = display.newGroup(&chrome);
  button->setName(name() + ".close");
  button->x = options_.width * scale_ - barHeight / 2;
  button->y = barHeight / 2;
  auto disc = display.newRect(button.get(), size, size);
  disc->cornerRadius = size / 2;
  disc->fill = theme.colours.closeFill;
  for (double angle : {45.0, -45.0}) {
    auto stroke = display.newRect(button.get(), size * 0.5, std::max(1.5, size * 0.11));
    stroke->cornerRadius = stroke->contentSize().height / 2;
    stroke->rotation = angle;
    stroke->fill = theme.colours.closeGlyph;
  }
  // An invisible square as high as the bar takes the touch, so the area to hit is larger than the
  // disc.
  auto target = display.newRect(button.get(), barHeight, barHeight);
  target->fill = Color::transparent();
  const Color normal = theme.colours.closeFill;
  const Color pressed = theme.colours.closePressed;
  // Held weakly, since a redraw or the close action can remove the disc while the press handler is
  // still around.
  std::weak_ptr<Rectangle> weakDisc = disc;
  makeTappable(*target, {requestClose_, [weakDisc, normal, pressed](bool on) {
                           if (auto d = weakDisc.lock()) d->fill = on ? pressed : normal;
                         }});
}

// Positions the caption and shortens it to the room left. It starts from the full text in
// options_.caption each time, so a window that gets larger shows more of it again.
void Window::placeCaption() {
  if (!captionText_) return;
  const double s = scale_;
  const double width = options_.width * s;
  const double bar = theme_->sizes.captionBar * s;
  const double inset = 12 * s;
  const double closeRoom = options_.closeButton ? bar : 0;
  double room = 0;
  if (options_.captionAlign == TextAlign::Left) {
    captionText_->anchorX = 0;
    captionText_->x = inset;
    // At scale 1 with a width of 400, a bar of 30 and a close button, this leaves 400 - 12 - 30 =
    // 358.
    room = width - inset - std::max(inset, closeRoom);
  } else {
    captionText_->anchorX = 0.5;
    captionText_->x = width / 2;
    // The room for the button is taken off both sides to keep the text centred: 400 - 2 * 30 = 340
    // in the same case.
    room = width - 2 * std::max(inset, closeRoom);
  }
  captionText_->setText(fitText(*engine_.display().metrics(), captionText_->font(), captionText_->fontSize(),
                                options_.caption, std::max(0.0, room)));
}

void Window::setCaption(std::string caption) {
  options_.caption = std::move(caption);
  placeCaption();
}

void Window::add(std::unique_ptr<Control> control) {
  // The pointer stays valid after the move, because only ownership changes hands and the control
  // itself stays where it is.
  const Control* added = control.get();
  controls_.push_back(std::move(control));
  relayout(added);
}

bool Window::remove(const std::string& controlName) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const std::unique_ptr<Control>& c) { return c->name() == controlName; });
  if (it == controls_.end()) return false;
  controls_.erase(it);
  relayout(nullptr);
  return true;
}

Control* Window::find(const std::string& controlName) const {
  for (const auto& c : controls_) {
    if (c->name() == controlName) return c.get();
  }
  return nullptr;
}

void Window::refresh(Control& control) { relayout(&control); }

void Window::moveTo(Point topLeft) {
  const double width = options_.width * scale_;
  const double height = height_ * scale_;
  // std::clamp needs an upper bound no lower than the lower one; the inner max ensures this when
  // rounding makes the scaled window a trace wider than the screen.
  origin_.x = std::clamp(topLeft.x, 0.0, std::max(0.0, kContentWidth - width));
  origin_.y = std::clamp(topLeft.y, 0.0, std::max(0.0, kContentHeight - height));
  group_->x = origin_.x;
  group_->y = origin_.y;
}

bool Window::handleFrameTouch(const TouchEvent& event) {
  if (options_.drag == DragAxes::None) return true;  // it still keeps the touch from what lies below
  const bool alongX = options_.drag == DragAxes::Horizontal || options_.drag == DragAxes::Both;
  const bool alongY = options_.drag == DragAxes::Vertical || options_.drag == DragAxes::Both;
  // grab_ is the offset from the top left to the finger, so the window does not jump when touched.
  // An axis that may not be dragged keeps its origin.
  auto follow = [&](Point p) { moveTo({alongX ? p.x - grab_.x : origin_.x, alongY ? p.y - grab_.y : origin_.y}); };
  // The speed is measured between touch times; moves at one instant add up.
  auto track = [&](const TouchEvent& e) {
    const double ms = toMillis(e.time - lastTouchTime_);
    if (ms <= 0) return;
    velocity_ = {alongX ? (e.position.x - lastTouch_.x) / ms : 0, alongY ? (e.position.y - lastTouch_.y) / ms : 0};
    lastTouch_ = e.position;
    lastTouchTime_ = e.time;
  };
  switch (event.phase) {
    case TouchPhase::Began:
      // A touch catches a window that is still gliding. From here on it also counts as moved and
      // is no longer centred on a resize.
      glider_.reset();
      moved_ = true;
      grab_ = {event.position.x - origin_.x, event.position.y - origin_.y};
      lastTouch_ = event.position;
      lastTouchTime_ = event.time;
      velocity_ = {};
      break;
    case TouchPhase::Moved:
      track(event);
      follow(event.position);
      break;
    case TouchPhase::Ended: {
      // Must be read before track, which overwrites lastTouchTime_ with the time of the release.
      const bool rested = toMillis(event.time - lastTouchTime_) > kRestedMs;
      track(event);
      follow(event.position);
      // Turns units per millisecond into units per frame, the measure glide works in. The speed is
      // that of the last timed interval, not an average over the drag.
      glideStep_ = rested ? Point{} : Point{velocity_.x * kFrameMs, velocity_.y * kFrameMs};
      if (std::hypot(glideStep_.x, glideStep_.y) >= kGlideStopStep) {
        glider_ = ScopedFrameListener(engine_.scheduler(), [this](const FrameEvent&) { glide(); });
      }
      break;
    }
    case TouchPhase::Cancelled: velocity_ = {}; break;
  }
  return true;
}

// Runs once per frame after a throw: it moves first and slows down afterwards, so the first frame
// goes the full release speed.
void Window::glide() {
  const Point before = origin_;
  moveTo({origin_.x + glideStep_.x, origin_.y + glideStep_.y});
  // Against an edge of the screen it stops along that axis.
  if (origin_.x == before.x) glideStep_.x = 0;
  if (origin_.y == before.y) glideStep_.y = 0;
  glideStep_ = {glideStep_.x * kGlideFalloff, glideStep_.y * kGlideFalloff};
  if (std::hypot(glideStep_.x, glideStep_.y) < kGlideStopStep) glider_.reset();
}

}  // namespace engine
