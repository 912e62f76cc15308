// make_track KEY STYLE OUT.ogg WORKDIR FLUIDSYNTH OGGENC SOUNDFONT: renders
// the backing track of STYLE (major, minor, blues, modal) in KEY (c, cs, ...)
// to OUT.ogg, with its timing beside it in OUT.json, keeping its one-pass
// MIDI arrangement in WORKDIR.
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/tracks/Arrangement.h"
#include "tools/tracks/Render.h"
#include "tools/tracks/Style.h"
#include "tools/tracks/TimingFile.h"

int main(int argc, char** argv) {
  using namespace nimbrel::tracks;
  if (argc != 8) {
    std::cerr << "usage: make_track KEY STYLE OUT.ogg WORKDIR FLUIDSYNTH OGGENC SOUNDFONT\n";
    return 2;
  }
  const auto key = keyNamed(argv[1]);
  const auto style = styleNamed(argv[2]);
  if (!key || !style) {
    std::cerr << "make_track: unknown key or style: " << argv[1] << " " << argv[2] << "\n";
    return 2;
  }
  const std::filesystem::path work = argv[4];
  std::error_code error;
  std::filesystem::create_directories(work, error);
  const std::string stem = (work / std::filesystem::path(argv[3]).stem()).string();
  const Arrangement arrangement = arrange(*style, *key);
  auto done = renderTrack(arrangement, stem, argv[3],
                          RenderTools{.fluidsynth = argv[5], .oggenc = argv[6], .soundfont = argv[7]});
  if (done.ok()) done = writeTimingFile(arrangement, timingPathFor(argv[3]));
  if (!done.ok()) {
    std::cerr << "make_track: " << done.error() << "\n";
    return 1;
  }
  return 0;
}
