#pragma once
// Notes as a player plucks them, written as a 16-bit mono WAV at 44100 Hz:
// what a test's microphone hears in listen mode.
#include <filesystem>
#include <vector>

namespace testsupport {

struct Pluck {
  int midi = 0;
  double onsetSeconds = 0;  // from the start of the file
};

// Each pluck a tone of a few harmonics that dies away over about half a
// second, the file `seconds` long. False when it cannot be written.
bool writePlucks(const std::filesystem::path& file, const std::vector<Pluck>& plucks, double seconds);

}  // namespace testsupport
