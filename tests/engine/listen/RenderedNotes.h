#pragma once
// Notes played by FluidSynth's General MIDI instruments: a tiny MIDI file
// written here, rendered with the fluidsynth program into a folder.
#include <filesystem>
#include <optional>
#include <vector>

namespace listentest {

struct Phrase {
  int program;  // General MIDI, from 0
  std::vector<int> notes;
  double noteMs;  // from one note to the next
  int velocity = 100;
};

// The phrase's audio at 44100 Hz, mono; nothing when fluidsynth fails.
std::optional<std::vector<float>> renderPhrase(const Phrase& phrase, const std::filesystem::path& folder);

// The same audio through sox's reverb; nothing when sox fails.
std::optional<std::vector<float>> withReverb(const std::vector<float>& mono, const std::filesystem::path& folder);

}  // namespace listentest
