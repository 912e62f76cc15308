// What Escape and Back do to the app's windows.
#include "engine/widgets/Button.h"
#include "engine/widgets/WidgetToolkit.h"
#include "engine/widgets/Window.h"

namespace engine {

namespace {

// The action the key stands for on this window; none when it has no way out.
std::function<void()> backAction(const Window& window) {
  const WindowSpec& options = window.options();
  if (!options.backButton.empty()) {
    if (auto* button = dynamic_cast<const Button*>(window.find(options.backButton))) return button->onRelease();
  }
  if (options.closeButton) return window.closeAction();
  return nullptr;
}

}  // namespace

bool WidgetToolkit::pressBack() {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (!(*it)->isVisible()) continue;
    // A copy: the action may destroy the window and the button it came from.
    if (auto action = backAction(**it)) {
      action();
      return true;
    }
  }
  return false;
}

}  // namespace engine
