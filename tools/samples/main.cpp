// make_samples CODE RESOURCE_DIR WORKDIR FLUIDSYNTH OGGENC SOUNDFONT: renders
// a sample of every pitch that the shipped lessons of the instrument CODE
// mark, into RESOURCE_DIR/samples/CODE/, removes the samples of pitches
// no lesson marks any more, and lists what is there in index.txt.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "catalogue/NoteSample.h"
#include "tools/samples/NoteRender.h"
#include "tools/samples/ShippedPitches.h"

// Returns 2 for a wrong argument count or an unknown code, and 1 when the lessons cannot be read
// or rendering fails. Clean-up and index come only after a successful render, so this function
// deletes nothing on a failed run.
int main(int argc, char** argv) {
  using namespace nimbrel;
  if (argc != 7) {
    std::cerr << "usage: make_samples CODE RESOURCE_DIR WORKDIR FLUIDSYNTH OGGENC SOUNDFONT\n";
    return 2;
  }
  const auto instrument = storedInstrumentFromCode(argv[1]);
  if (!instrument) {
    std::cerr << "make_samples: unknown instrument " << argv[1] << "\n";
    return 2;
  }
  const std::filesystem::path resources = argv[2];
  const auto pitches = samples::shippedPitches(*instrument, resources);
  if (!pitches.ok()) {
    std::cerr << "make_samples: " << pitches.error() << "\n";
    return 1;
  }
  const std::filesystem::path folder = resources / "samples" / argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::create_directories(argv[3], error);
  // A path prefix inside WORKDIR, not a file: the code is its last part, so runs for different
  // instruments get different stems.
  const std::string stem = (std::filesystem::path(argv[3]) / argv[1]).string();
  const auto done =
      samples::renderNoteSamples(*instrument, pitches.value(), resources, stem,
                                 tracks::RenderTools{.fluidsynth = argv[4], .oggenc = argv[5], .soundfont = argv[6]});
  if (!done.ok()) {
    std::cerr << "make_samples: " << done.error() << "\n";
    return 1;
  }

  // Bare file names, because the folder scan below compares them with entry names. The set of
  // pitches is ordered, so the index lists samples by ascending pitch.
  std::set<std::string> names;
  std::string index;
  for (int pitch : pitches.value()) {
    const std::string name = std::filesystem::path(noteSampleFile(*instrument, pitch)).filename().string();
    names.insert(name);
    index += name + "\n";
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Only .ogg files can be removed, which keeps an index.txt from an earlier run out of the
    // clean-up.
    if (entry.path().extension() == ".ogg" && !names.contains(entry.path().filename().string())) {
      std::filesystem::remove(entry.path(), error);
    }
  }
  std::ofstream(folder / "index.txt", std::ios::trunc) << index;
  std::cout << "make_samples: " << pitches.value().size() << " " << argv[1] << " samples\n";
  return 0;
}
