#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/device/LocalDate.h"
#include "engine/device/LocalDateTime.h"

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

  // Today in local time: the date fixed with setToday, else that of
  // localTime().
  [[nodiscard]] LocalDate today() const;
  void setToday(LocalDate date) { fixedToday_ = date; }
  void clearToday() { fixedToday_.reset(); }

  // Now in local time, to the second. Once fixed, the time given as `start`
  // moves on with `clockMs` (the engine's clock, virtual time headless) from
  // what it read at the call, so a test knows every time the app will see.
  [[nodiscard]] LocalDateTime localTime() const;
  void fixLocalTime(LocalDateTime start, std::function<double()> clockMs);
  void clearLocalTime() { fixedTime_.reset(); }

  [[nodiscard]] double pixelsPerContentUnit() const { return pixelsPerContentUnit_; }
  void setPixelsPerContentUnit(double pixels) { pixelsPerContentUnit_ = pixels; }

  // A desktop has no status bar; the request is only recorded.
  void hideStatusBar() { statusBarHidden_ = true; }
  [[nodiscard]] bool isStatusBarHidden() const { return statusBarHidden_; }

 private:
  std::string platformName_;
  std::string model_;
  std::optional<LocalDate> fixedToday_;
  struct FixedTime {
    LocalDateTime start;
    std::function<double()> clockMs;
    double startMs = 0;
  };
  std::optional<FixedTime> fixedTime_;
  double pixelsPerContentUnit_ = 1.0;
  bool statusBarHidden_ = false;
};

}  // namespace engine
