#include "engine/video/MpvHandle.h"

#include <clocale>

namespace engine {

MpvPtr startMpv(const MpvFunctions& mpv, std::initializer_list<std::pair<const char*, const char*>> options) {
  // libmpv refuses to start under a locale that writes numbers with commas.
  std::setlocale(LC_NUMERIC, "C");
  MpvPtr core(mpv.create(), MpvDestroyer{mpv.terminateDestroy});
  if (!core) return nullptr;
  for (const auto& [name, value] : options) mpv.setOptionString(core.get(), name, value);
  if (mpv.initialize(core.get()) < 0) return nullptr;
  return core;
}

}  // namespace engine
