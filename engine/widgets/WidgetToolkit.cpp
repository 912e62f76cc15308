/*
 * Owns the windows and gives the rest of the engine access to widgets by name. Windows and
 * controls share one set of names, which newWindow() and addControl() keep free of duplicates and
 * empty names, so a lookup has at most one answer. Most calls find the widget, check its kind and
 * pass the work on; an unknown name or wrong kind is answered with false, null or nullopt. A
 * window has to exist before controls can be added to it. Later entries of windows_ count as
 * nearer the top.
 */
#include "engine/widgets/WidgetToolkit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ListWidget.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Switch.h"
#include "engine/widgets/TextBlock.h"
#include "engine/widgets/ThemeFile.h"
#include "engine/widgets/Window.h"

namespace engine {

// Registers this object with the engine, so it must stay at the same address while it is the host.
// The key handler reports a key as handled only when it is Escape or Back and pressBack() returned
// true.
WidgetToolkit::WidgetToolkit(Engine& engine) : engine_(engine) {
  engine_.setWidgetHost(this);
  // Added when the app starts, before any scene: windows hear keys first.
  backKey_ = engine_.keys().add([this](Key key) { return (key == Key::Escape || key == Key::Back) && pressBack(); });
}

WidgetToolkit::~WidgetToolkit() {
  // Cleared by hand so that windows and controls are torn down while this toolkit is still
  // complete and registered.
  windows_.clear();
  // Another toolkit may have become the host since; its registration must stay.
  if (engine_.widgetHost() == this) engine_.setWidgetHost(nullptr);
}

// The theme is stored even when the result is false, holding whatever could be read over the
// defaults. Loading a name again replaces the earlier theme.
bool WidgetToolkit::loadTheme(const std::string& name, const std::filesystem::path& folder) {
  ThemeLoad load = loadThemeFolder(engine_.files(), name, folder, engine_.debugLog());
  themes_[name] = std::move(load.theme);
  return load.complete;
}

// An unknown name gives the defaults, so callers need no check.
const Theme& WidgetToolkit::theme(const std::string& name) const {
  auto it = themes_.find(name);
  return it != themes_.end() ? it->second : defaults_;
}

bool WidgetToolkit::newWindow(WindowSpec options) {
  if (options.name.empty() || exists(options.name)) return false;
  // Copied because options is moved into the window below, while the closing function still needs
  // the name.
  const std::string name = options.name;
  const Theme& look = theme(options.theme);
  auto requestClose = [this, name, onClose = options.onClose] {
    destroy(name);
    if (onClose) onClose();
  };
  windows_.push_back(std::make_unique<Window>(engine_, std::move(options), look, std::move(requestClose)));
  return true;
}

// Takes ownership in every case: a control that is refused, for its name or for want of its
// window, is destroyed on return. The functions below build the control first and leave all checks
// to this one.
bool WidgetToolkit::addControl(std::unique_ptr<Control> control) {
  if (control->name().empty() || exists(control->name())) return false;
  Window* window = findWindow(control->window());
  if (!window) return false;
  window->add(std::move(control));
  return true;
}

bool WidgetToolkit::newLabel(LabelSpec options) { return addControl(std::make_unique<Label>(std::move(options))); }
bool WidgetToolkit::newText(TextSpec options) { return addControl(std::make_unique<TextBlock>(std::move(options))); }
bool WidgetToolkit::newButton(ButtonSpec options) { return addControl(std::make_unique<Button>(std::move(options))); }
bool WidgetToolkit::newSwitch(SwitchSpec options) { return addControl(std::make_unique<Switch>(std::move(options))); }
bool WidgetToolkit::newSlider(SliderSpec options) { return addControl(std::make_unique<Slider>(std::move(options))); }
bool WidgetToolkit::newList(ListSpec options) { return addControl(std::make_unique<ListWidget>(std::move(options))); }

// Tries windows first, then the controls inside each. Destroying a window takes its controls with
// it; destroying a control leaves its window in place.
bool WidgetToolkit::destroy(const std::string& name) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->name() == name; });
  if (it != windows_.end()) {
    // Out of the list first: controls' teardown must not find a half-gone window.
    std::unique_ptr<Window> gone = std::move(*it);
    // The moved-from entry is null, and lookups by name would dereference it. The window itself
    // dies at the end of this block, when the list is consistent again.
    windows_.erase(it);
    return true;
  }
  for (const auto& window : windows_) {
    if (window->remove(name)) return true;
  }
  return false;
}

bool WidgetToolkit::exists(const std::string& name) const { return findWidget(name) != nullptr; }

// Lists each window followed by its own controls, the same order describeWidgets() uses.
std::vector<std::string> WidgetToolkit::names() const {
  std::vector<std::string> out;
  for (const auto& window : windows_) {
    out.push_back(window->name());
    for (const auto& control : window->controls()) out.push_back(control->name());
  }
  return out;
}

Window* WidgetToolkit::findWindow(const std::string& name) const {
  for (const auto& window : windows_) {
    if (window->name() == name) return window.get();
  }
  return nullptr;
}

// The pointer is borrowed: it is good only until the widget is destroyed, so look it up afresh for
// each call.
Widget* WidgetToolkit::findWidget(const std::string& name) const {
  for (const auto& window : windows_) {
    if (window->name() == name) return window.get();
    if (Control* control = window->find(name)) return control;
  }
  return nullptr;
}

ListWidget* WidgetToolkit::findList(const std::string& name) const {
  Widget* widget = findWidget(name);
  // The kind is what makes the static_cast valid; the same check guards the Switch and Slider
  // casts below.
  return widget && widget->kind() == WidgetKind::List ? static_cast<ListWidget*>(widget) : nullptr;
}

// A window takes the new caption by itself, while a label, text or button stores it and is then
// refreshed by its window. Lists, switches and sliders refuse; a switch, for one, derives its
// caption from its state.
bool WidgetToolkit::setCaption(const std::string& name, const std::string& caption) {
  Widget* widget = findWidget(name);
  if (!widget) return false;
  switch (widget->kind()) {
    case WidgetKind::Window: static_cast<Window*>(widget)->setCaption(caption); return true;
    case WidgetKind::Label: static_cast<Label*>(widget)->setCaption(caption); break;
    case WidgetKind::Text: static_cast<TextBlock*>(widget)->setCaption(caption); break;
    case WidgetKind::Button: static_cast<Button*>(widget)->setCaption(caption); break;
    case WidgetKind::List:
    case WidgetKind::Switch:
    case WidgetKind::Slider: return false;
  }
  // Windows have returned by now, so what is left is a Control.
  auto* control = static_cast<Control*>(widget);
  if (Window* window = findWindow(control->window())) window->refresh(*control);
  return true;
}

// An empty string means a widget without a caption, nullopt that there is no such widget.
std::optional<std::string> WidgetToolkit::caption(const std::string& name) const {
  Widget* widget = findWidget(name);
  return widget ? std::optional<std::string>(widget->caption()) : std::nullopt;
}

std::optional<bool> WidgetToolkit::toggleState(const std::string& name) const {
  Widget* widget = findWidget(name);
  if (!widget || widget->kind() != WidgetKind::Switch) return std::nullopt;
  return static_cast<Switch*>(widget)->state();
}

// True means the switch was found, even if it was already in that state; the change callback is
// not run.
bool WidgetToolkit::setToggleState(const std::string& name, bool on) {
  Widget* widget = findWidget(name);
  if (!widget || widget->kind() != WidgetKind::Switch) return false;
  static_cast<Switch*>(widget)->setState(on);
  return true;
}

std::optional<int> WidgetToolkit::value(const std::string& name) const {
  Widget* widget = findWidget(name);
  if (!widget || widget->kind() != WidgetKind::Slider) return std::nullopt;
  return static_cast<Slider*>(widget)->value();
}

// The slider may snap or clamp the number and this still returns true; read value() for what was
// kept.
bool WidgetToolkit::setValue(const std::string& name, int value) {
  Widget* widget = findWidget(name);
  if (!widget || widget->kind() != WidgetKind::Slider) return false;
  static_cast<Slider*>(widget)->setValue(value);
  return true;
}

bool WidgetToolkit::show(const std::string& list, std::shared_ptr<ListData> data) {
  ListWidget* widget = findList(list);
  if (!widget) return false;
  widget->show(std::move(data));
  return true;
}

bool WidgetToolkit::slideTo(const std::string& list, std::shared_ptr<ListData> data, SlideDirection direction) {
  ListWidget* widget = findList(list);
  if (!widget) return false;
  widget->slideTo(std::move(data), direction);
  return true;
}

std::shared_ptr<ListData> WidgetToolkit::shownList(const std::string& list) const {
  ListWidget* widget = findList(list);
  return widget ? widget->shown() : nullptr;
}

bool WidgetToolkit::setEditing(const std::string& list, bool on) {
  ListWidget* widget = findList(list);
  // Only switching on needs an editable list; switching off is accepted for any list.
  if (!widget || (on && !widget->isEditable())) return false;
  widget->setEditing(on);
  return true;
}

std::optional<bool> WidgetToolkit::isEditing(const std::string& list) const {
  ListWidget* widget = findList(list);
  return widget ? std::optional<bool>(widget->isEditing()) : std::nullopt;
}

nlohmann::json WidgetToolkit::describeWidgets() const {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& window : windows_) {
    out.push_back(window->describe());
    for (const auto& control : window->controls()) out.push_back(control->describe());
  }
  return out;
}

// Gives nullopt for a hidden widget as well as for an unknown one or one without a box. A box from
// 20 to 120 across has its centre at x 70.
std::optional<Point> WidgetToolkit::centreOf(const std::string& name) const {
  Widget* widget = findWidget(name);
  if (!widget || !widget->isVisible()) return std::nullopt;
  const auto box = widget->screenBox();
  if (!box) return std::nullopt;
  return Point{(box->left + box->right) / 2, (box->top + box->bottom) / 2};
}

std::optional<Point> WidgetToolkit::revealRow(const std::string& caption) {
  // The topmost window first: that is the list the user sees.
  for (auto window = windows_.rbegin(); window != windows_.rend(); ++window) {
    for (const auto& control : (*window)->controls()) {
      if (control->kind() != WidgetKind::List || !control->isVisible()) continue;
      // A list without such a row does not end the search; the next list or the window below is
      // tried, and the first hit wins.
      if (auto p = static_cast<ListWidget&>(*control).revealRow(caption)) return p;
    }
  }
  return std::nullopt;
}

}  // namespace engine
