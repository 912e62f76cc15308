#pragma once
// The app's widgets: windows and the controls in them, built from display
// objects on the stage's widgets layer, so they lie above every scene and
// the overlay. Widgets are addressed by names unique in the whole app;
// making a widget under a name in use makes nothing and returns false.
//
// One toolkit per engine, owned by the app; it must be destroyed before the
// engine (it registers itself as the engine's widget host).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyDispatcher.h"
#include "engine/runtime/WidgetHost.h"
#include "engine/widgets/ControlOptions.h"
#include "engine/widgets/Theme.h"
#include "engine/widgets/WindowOptions.h"

namespace engine {

class Control;
class Engine;
class ListWidget;
class Widget;
class Window;

class WidgetToolkit : public WidgetHost {
 public:
  explicit WidgetToolkit(Engine& engine);
  ~WidgetToolkit() override;
  WidgetToolkit(const WidgetToolkit&) = delete;
  WidgetToolkit& operator=(const WidgetToolkit&) = delete;

  Engine& engine() const { return engine_; }

  // Loads theme.json and its icon sheet from a folder of the resource tree
  // (e.g. "themes/theme_2"). False when something was missing or broken: the
  // theme is then the built-in defaults (or lacks its icons).
  bool loadTheme(const std::string& name, const std::filesystem::path& folder);
  // The theme of this name; the built-in defaults for a name not loaded.
  const Theme& theme(const std::string& name) const;

  bool newWindow(WindowSpec options);
  bool newLabel(LabelSpec options);
  bool newText(TextSpec options);
  bool newButton(ButtonSpec options);
  bool newSwitch(SwitchSpec options);
  bool newSlider(SliderSpec options);
  bool newList(ListSpec options);

  // Removes a widget; a window goes with all its controls. False when there
  // is no widget of that name.
  bool destroy(const std::string& name);
  bool exists(const std::string& name) const;
  std::vector<std::string> names() const;

  // Window captions, labels, text blocks and buttons.
  bool setCaption(const std::string& name, const std::string& caption);
  std::optional<std::string> caption(const std::string& name) const;

  std::optional<bool> toggleState(const std::string& name) const;
  bool setToggleState(const std::string& name, bool on);  // no change callback

  std::optional<int> value(const std::string& name) const;
  bool setValue(const std::string& name, int value);  // no change callback

  bool show(const std::string& list, std::shared_ptr<ListData> data);
  bool slideTo(const std::string& list, std::shared_ptr<ListData> data, SlideDirection direction);
  std::shared_ptr<ListData> shownList(const std::string& list) const;
  bool setEditing(const std::string& list, bool on);
  std::optional<bool> isEditing(const std::string& list) const;

  // Escape and Back: the topmost visible window with a way out (its back
  // button, else its close button) takes it. False when none has one.
  bool pressBack();

  // For tests and tools that look closer.
  Window* findWindow(const std::string& name) const;
  Widget* findWidget(const std::string& name) const;

  // WidgetHost
  nlohmann::json describeWidgets() const override;
  std::optional<Point> centreOf(const std::string& name) const override;
  std::optional<Point> revealRow(const std::string& caption) override;

 private:
  bool addControl(std::unique_ptr<Control> control);
  ListWidget* findList(const std::string& name) const;

  Engine& engine_;
  Theme defaults_;
  std::map<std::string, Theme> themes_;
  std::vector<std::unique_ptr<Window>> windows_;  // oldest first, as they stack
  KeyListener backKey_;
};

}  // namespace engine
