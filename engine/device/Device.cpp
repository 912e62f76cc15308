/*
 * Reports platform, model and local time, from the system or from fixed values. today prefers its
 * own fixed date and otherwise follows localTime, so fixing the time fixes the date too.
 */
#include "engine/device/Device.h"

#include <SDL_platform.h>

#include <cmath>
#include <ctime>

namespace engine {

Device::Device() : platformName_(SDL_GetPlatform()), model_("Desktop") {}

LocalDate Device::today() const {
  if (fixedToday_) return *fixedToday_;
  return localTime().date;
}

LocalDateTime Device::localTime() const {
  if (fixedTime_) {
    const double elapsedMs = fixedTime_->clockMs() - fixedTime_->startMs;
    // Whole seconds, rounded down: 1999 ms after the start adds 1.
    return addSeconds(fixedTime_->start, static_cast<long long>(std::floor(elapsedMs / 1000)));
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  // tm counts years from 1900 and months from 0.
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec};
}

void Device::fixLocalTime(LocalDateTime start, std::function<double()> clockMs) {
  const double startMs = clockMs();
  fixedTime_ = FixedTime{start, std::move(clockMs), startMs};
}

}  // namespace engine
