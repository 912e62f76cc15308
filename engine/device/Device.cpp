#include "engine/device/Device.h"

#include <SDL_platform.h>

#include <ctime>

namespace engine {

Device::Device() : platformName_(SDL_GetPlatform()), model_("Desktop") {}

LocalDate Device::today() const {
  if (fixedToday_) {
    return *fixedToday_;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) {
    return {};
  }
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace engine
