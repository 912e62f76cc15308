#include "engine/video/MpvHandle.h"

#include <clocale>

namespace engine {

MpvPtr startMpv(std::initializer_list<std::pair<const char*, const char*>> options) {
  // libmpv refuses to start under a locale that writes numbers with commas.
  std::setlocale(LC_NUMERIC, "C");
  MpvPtr mpv(mpv_create());
  if (!mpv) return nullptr;
  for (const auto& [name, value] : options) mpv_set_option_string(mpv.get(), name, value);
  if (mpv_initialize(mpv.get()) < 0) return nullptr;
  return mpv;
}

std::optional<double> probeDuration(const std::string& file) {
  MpvPtr mpv = startMpv({{"vo", "null"}, {"ao", "null"}, {"pause", "yes"}, {"terminal", "no"}, {"config", "no"}});
  if (!mpv) return std::nullopt;
  const char* command[] = {"loadfile", file.c_str(), nullptr};
  if (mpv_command(mpv.get(), command) < 0) return std::nullopt;
  for (int i = 0; i < 200; ++i) {  // at most about 10 s for a file to open
    const mpv_event* event = mpv_wait_event(mpv.get(), 0.05);
    if (event->event_id == MPV_EVENT_FILE_LOADED) {
      double seconds = 0;
      if (mpv_get_property(mpv.get(), "duration", MPV_FORMAT_DOUBLE, &seconds) < 0) return std::nullopt;
      return seconds;
    }
    if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace engine
