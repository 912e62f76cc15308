#pragma once
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/video/MpvLibrary.h"

namespace engine {

struct MpvDestroyer {
  decltype(&mpv_terminate_destroy) destroy = nullptr;
  void operator()(mpv_handle* h) const { destroy(h); }
};
using MpvPtr = std::unique_ptr<mpv_handle, MpvDestroyer>;

// A new mpv core with these options set, initialised; null when it cannot start.
MpvPtr startMpv(const MpvFunctions& mpv, std::initializer_list<std::pair<const char*, const char*>> options);

}  // namespace engine
