// make_metronome RESOURCE_DIR WORKDIR FLUIDSYNTH OGGENC SOUNDFONT: renders
// the metronome's click and accent into RESOURCE_DIR/audio/.
#include <filesystem>
#include <iostream>

#include "tools/samples/MetronomeRender.h"

// Returns 2 for a wrong argument count and 1 when rendering fails, with the reason on stderr. The
// working directory is created first, and "metronome" inside it is handed to the renderer as the
// stem.
int main(int argc, char** argv) {
  using namespace nimbrel;
  if (argc != 6) {
    std::cerr << "usage: make_metronome RESOURCE_DIR WORKDIR FLUIDSYNTH OGGENC SOUNDFONT\n";
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[2], error);
  const std::string stem = (std::filesystem::path(argv[2]) / "metronome").string();
  const auto done = samples::renderMetronome(
      argv[1], stem, tracks::RenderTools{.fluidsynth = argv[3], .oggenc = argv[4], .soundfont = argv[5]});
  if (!done.ok()) {
    std::cerr << "make_metronome: " << done.error() << "\n";
    return 1;
  }
  return 0;
}
