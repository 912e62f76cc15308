#pragma once
#include <mpv/client.h>

#include <memory>
#include <optional>
#include <string>

namespace engine {

struct MpvDestroyer {
  void operator()(mpv_handle* h) const { mpv_terminate_destroy(h); }
};
using MpvPtr = std::unique_ptr<mpv_handle, MpvDestroyer>;

// A new mpv core with these options set, initialised; null when it cannot start.
MpvPtr startMpv(std::initializer_list<std::pair<const char*, const char*>> options);

// The duration of a media file in seconds, read without showing or playing
// anything; nothing when it cannot be opened.
std::optional<double> probeDuration(const std::string& file);

}  // namespace engine
