#pragma once
// Small sound files made by the tests themselves.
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
// `seconds` of silence but for a burst at each of `starts` (seconds): a tone
// of `hz` at `amplitude` on every channel that starts at once and dies away
// over about 60 ms, like a struck note.
Pcm bursts(const std::vector<double>& starts, double hz, int rate, int channels, double seconds, double amplitude);
// `frames` frames holding `level` on every channel.
Pcm constant(float level, int rate, int channels, std::size_t frames);

void writeWav(const std::filesystem::path& file, const Pcm& pcm);  // 16-bit
void writeOgg(const std::filesystem::path& file, const Pcm& pcm);  // Vorbis, high quality

}  // namespace engine::testfiles
