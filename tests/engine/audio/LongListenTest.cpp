// A WAV file of nearly 24 minutes heard through the microphone: it is read
// as the clock reaches it, a few blocks at a time, and never held whole, so
// the memory it takes does not grow with its length. Measured as the peak
// resident memory of a child that hears it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudio.h"
#include "engine/files/UniqueFd.h"
#include "engine/runtime/Engine.h"
#include "support/BoundedChild.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The peak memory of this process so far, in kB.
long peakKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

constexpr int kLongSeconds = 1400;
constexpr int kLongRate = 48000;

// 16-bit stereo at 48000 Hz, `kLongSeconds` long: 269 MB of samples, all a
// hole in the file (read as silence, taking no disk) but for a 440 Hz tone
// over the last second.
void writeLongSparseWav(const fs::path& file) {
  const std::uint64_t frames = std::uint64_t{kLongSeconds} * kLongRate;
  const std::uint64_t dataBytes = frames * 4;
  std::string header = "RIFF";
  const auto put = [&header](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) header.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(36 + dataBytes, 4);
  header += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(kLongRate, 4);
  put(kLongRate * 4, 4);
  put(4, 2);
  put(16, 2);
  header += "data";
  put(dataBytes, 4);
  std::string tone;
  for (int i = 0; i < kLongRate; ++i) {
    const auto sample = static_cast<std::int16_t>(16384 * std::sin(2 * M_PI * 440 * i / kLongRate));
    for (int channel = 0; channel < 2; ++channel) {
      tone.push_back(static_cast<char>(sample & 0xFF));
      tone.push_back(static_cast<char>((sample >> 8) & 0xFF));
    }
  }
  const UniqueFd fd{::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  ASSERT_TRUE(fd.valid());
  ASSERT_EQ(::pwrite(fd.get(), header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
  ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(header.size() + dataBytes)), 0);
  const auto toneAt = static_cast<off_t>(header.size() + dataBytes - tone.size());
  ASSERT_EQ(::pwrite(fd.get(), tone.data(), tone.size(), toneAt), static_cast<ssize_t>(tone.size()));
}

// The loudest sample heard between two engine times.
struct Peaks {
  struct Span {
    double fromMs, toMs;
    double peak = 0;
  };
  std::vector<Span> spans;
  std::size_t frames = 0;
  void hear(std::span<const float> mono, double startMs) {
    frames += mono.size();
    for (std::size_t i = 0; i < mono.size(); ++i) {
      const double at = startMs + static_cast<double>(i) * 1000.0 / 44100;
      for (Span& s : spans) {
        if (at >= s.fromMs && at < s.toMs) s.peak = std::max(s.peak, static_cast<double>(std::fabs(mono[i])));
      }
    }
  }
};

// What went wrong, or 0.
int listenThroughTheLongFile(const fs::path& file) {
  Engine engine(EngineOptions{}, std::make_unique<RecordingAudio>());
  Audio& audio = engine.audio();
  Peaks peaks;
  const double endMs = kLongSeconds * 1000.0;
  peaks.spans = {{0, 10'000}, {endMs - 2000, endMs - 1100}, {endMs - 900, endMs - 100}, {endMs + 100, endMs + 2000}};
  const auto listener = [&peaks](std::span<const float> mono, double startMs) { peaks.hear(mono, startMs); };
  const long before = peakKb();
  if (!audio.startListening(listener) || audio.listenToFile(file)) return 10;
  engine.scheduler().advanceBy(10'000);
  if (peaks.frames != 441'000) return 11;
  // Not captured meanwhile, the file goes on in time unread.
  audio.stopListening();
  engine.scheduler().advanceTo(fromMillis(endMs - 2000));
  if (!audio.startListening(listener)) return 12;
  engine.scheduler().advanceTo(fromMillis(endMs + 2000));
  const long grownKb = peakKb() - before;
  if (peaks.spans[0].peak != 0 || peaks.spans[1].peak > 0.01) return 13;  // the hole is silence
  if (std::fabs(peaks.spans[2].peak - 0.5) > 0.02) return 14;             // the tone at the end
  if (peaks.spans[3].peak != 0) return 15;                                // silence after the end
  // A few blocks of the file and the converter's own; the whole would be
  // some 800 MB.
  return grownKb >= 0 && grownKb < 32 * 1024 ? 0 : 16;
}

TEST(LongWav, IsHeardToItsEndHoldingAFewBlocksOfIt) {
  testsupport::TempDir dir;
  const fs::path file = dir / "long.wav";
  ASSERT_NO_FATAL_FAILURE(writeLongSparseWav(file));
  ASSERT_GT(fs::file_size(file), 268'000'000u);

  const std::optional<int> status = testsupport::exitStatusInChild([&] { return listenThroughTheLongFile(file); }, 120);

  ASSERT_TRUE(status.has_value()) << "crashed or blocked";
  EXPECT_EQ(*status, 0) << "10: refused, 11: not every frame heard, 13: the silence heard as sound, "
                           "14: the tone at the end not heard, 15: sound after the end, 16: held more than 32 MB";
}

}  // namespace
}  // namespace engine
