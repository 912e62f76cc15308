// Levelling a note: the target loudness is reached whether or not the
// peaks need holding down, no sample passes the ceiling (not even one at
// the very start), and a note that fits under it is only scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/samples/Level.h"
#include "tools/tracks/Pcm.h"

namespace {

using nimbrel::tracks::Pcm;
namespace samples = nimbrel::samples;

constexpr int kRate = 44100;
// The ceiling, allowing for the rounding of one float multiplication.
constexpr double kCeiling = -1.5;
constexpr double kRounding = 1e-4;

// A decaying tone of `harmonics` harmonics of `hz`; `decay` per second.
Pcm pluck(double hz, int harmonics, double decay, double amplitude) {
  Pcm pcm{.sampleRate = kRate, .channels = 1, .samples = std::vector<float>(kRate * 3 / 2)};
  for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double value = 0;
    for (int k = 1; k <= harmonics; ++k) value += std::sin(2 * std::numbers::pi * k * hz * t + 0.3 * k) / k;
    pcm.samples[i] = static_cast<float>(amplitude * std::exp(-decay * t) * value);
  }
  return pcm;
}

struct Case {
  std::string name;
  Pcm note;
};

TEST(NoteLevel, ReachesTheTargetWithNoPeakAboveTheCeiling) {
  const Case cases[] = {
      {"quiet sine, gain alone", pluck(220, 1, 0.5, 0.01)},
      {"loud sine, turned down", pluck(220, 1, 0.5, 0.9)},
      {"peaky high pluck that needs limiting", pluck(880, 12, 6, 0.05)},
      {"low bass pluck", pluck(41.2, 20, 2, 0.05)},
  };
  for (Case c : cases) {
    ASSERT_TRUE(samples::levelNote(c.note, kCeiling).ok()) << c.name;
    const auto loudness = samples::loudestMomentaryLufs(c.note);
    ASSERT_TRUE(loudness.has_value()) << c.name;
    EXPECT_NEAR(*loudness, samples::kTargetLufs, 0.05) << c.name;
    EXPECT_LE(nimbrel::tracks::peakDbfs(c.note), kCeiling + kRounding) << c.name;
  }
}

TEST(NoteLevel, APeakOnTheFirstFrameIsHeldUnderTheCeilingToo) {
  Pcm note = pluck(880, 12, 8, 0.05);
  note.samples[0] = 0.5f;
  ASSERT_TRUE(samples::levelNote(note, kCeiling).ok());
  EXPECT_LE(nimbrel::tracks::peakDbfs(note), kCeiling + kRounding);
}

TEST(NoteLevel, ANoteThatFitsUnderTheCeilingIsOnlyScaled) {
  const Pcm source = pluck(220, 1, 0.5, 0.01);
  Pcm note = source;
  ASSERT_TRUE(samples::levelNote(note, kCeiling).ok());
  const double factor = note.samples[1000] / source.samples[1000];
  for (std::size_t i = 0; i < note.samples.size(); i += 97) {
    EXPECT_NEAR(note.samples[i], source.samples[i] * factor, 1e-5) << "frame " << i;
  }
}

TEST(NoteLevel, SilenceCannotBeLevelled) {
  Pcm silence{.sampleRate = kRate, .channels = 1, .samples = std::vector<float>(kRate)};
  EXPECT_FALSE(samples::levelNote(silence, kCeiling).ok());
  EXPECT_FALSE(samples::loudestMomentaryLufs(silence).has_value());
}

}  // namespace
