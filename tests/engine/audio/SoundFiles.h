#pragma once
// Small sound files made by the tests themselves, and recordings read back.
#include <filesystem>
#include <string>
#include <vector>

namespace engine::testfiles {

// Interleaved samples of `channels` channels.
struct Pcm {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;
  [[nodiscard]] std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// A sine of `hz` at `amplitude` on every channel but `silentChannel`.
Pcm sine(double hz, int rate, int channels, double seconds, double amplitude, int silentChannel = -1);
// `frames` frames holding `level` on every channel.
Pcm constant(float level, int rate, int channels, std::size_t frames);

void writeWav(const std::filesystem::path& file, const Pcm& pcm);  // 16-bit
void writeOgg(const std::filesystem::path& file, const Pcm& pcm);  // Vorbis, high quality

// A 16-bit stereo recording split into its two sides; empty when SDL
// cannot read it as a WAV of that kind.
struct Recording {
  int rate = 0;
  std::vector<float> left;
  std::vector<float> right;
};
Recording readRecording(const std::filesystem::path& file);

}  // namespace engine::testfiles
