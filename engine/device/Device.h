#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/device/LocalDate.h"

namespace engine {

// Facts about the machine the app runs on. The setters let tests and the
// shell pose as other platforms and models.
class Device {
 public:
  // The desktop this runs on: the OS name as SDL reports it (e.g. "Linux")
  // and the model "Desktop".
  Device();

  [[nodiscard]] const std::string& platformName() const { return platformName_; }
  void setPlatformName(std::string name) { platformName_ = std::move(name); }

  [[nodiscard]] const std::string& model() const { return model_; }
  void setModel(std::string model) { model_ = std::move(model); }

  // Today in local time, or the date fixed with setToday.
  [[nodiscard]] LocalDate today() const;
  void setToday(LocalDate date) { fixedToday_ = date; }
  void clearToday() { fixedToday_.reset(); }

  [[nodiscard]] double pixelsPerContentUnit() const { return pixelsPerContentUnit_; }
  void setPixelsPerContentUnit(double pixels) { pixelsPerContentUnit_ = pixels; }

  // A desktop has no status bar; the request is only recorded.
  void hideStatusBar() { statusBarHidden_ = true; }
  [[nodiscard]] bool isStatusBarHidden() const { return statusBarHidden_; }

 private:
  std::string platformName_;
  std::string model_;
  std::optional<LocalDate> fixedToday_;
  double pixelsPerContentUnit_ = 1.0;
  bool statusBarHidden_ = false;
};

}  // namespace engine
