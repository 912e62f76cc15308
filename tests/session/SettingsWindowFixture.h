#pragma once
// The practice screen with a way into its settings window, and the files
// the window writes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PracticeFixture.h"
#include "engine/widgets/WidgetToolkit.h"

namespace testsupport {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SettingsWindowFixture : public PracticeFixture {
 protected:
  void openWindow() {
    tap("butSet");
    wait(0);
  }
  void press(const std::string& name) {
    tap(name);
    wait(0);
  }
  engine::WidgetToolkit& gui() { return *state->GUI; }
  std::filesystem::path settingsFile() { return dir / "docs" / "NimbrelAppSettings.json"; }
};

}  // namespace testsupport
