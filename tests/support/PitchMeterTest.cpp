// The pitch meter on tones whose pitch is known by construction: pure sines
// and plucked tones rich in harmonics from a low b up to a5, a tone whose
// fundamental is much weaker than its octave (as on a low guitar string),
// and sounds that have no pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/PitchMeter.h"

namespace {

using testsupport::measurePitch;

constexpr int kRate = 44100;
constexpr double kSeconds = 1.0;

enum class Timbre { Sine, Plucked, WeakFundamental };

struct Tone {
  std::string name;
  Timbre timbre;
  double hz;
};

void PrintTo(const Tone& tone, std::ostream* out) { *out << tone.name; }

// Harmonic k has amplitude 1/k and dies away faster the higher it is; the
// phases are fixed but unrelated, as in a recorded string.
std::vector<float> render(const Tone& tone) {
  // Partials stay at or below 10 kHz, well under half the sample rate, so none folds back as a
  // false low tone. At 880 Hz this gives 11 harmonics; at 30.87 Hz it gives 323, which the loop
  // cuts to 40.
  const int harmonics = tone.timbre == Timbre::Sine ? 1 : std::max(1, static_cast<int>(10000 / tone.hz));
  std::vector<float> out(static_cast<std::size_t>(kSeconds * kRate));
  // The fixed seed makes repeated renders of a tone identical, with one phase drawn per harmonic.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
  for (int k = 1; k <= std::min(harmonics, 40); ++k) {
    double amplitude = tone.timbre == Timbre::Sine ? 0.5 : 0.3 / k;
    // For the weak timbre the first harmonic ends at 0.3 * 0.1 = 0.03 and the second at 0.15 * 2 =
    // 0.3, so the octave starts ten times stronger than the pitch the meter has to report.
    if (tone.timbre == Timbre::WeakFundamental && k == 1) amplitude *= 0.1;
    if (tone.timbre == Timbre::WeakFundamental && k == 2) amplitude *= 2.0;
    // Decay is per second: 1.9 for the first harmonic and 17.5 for the fortieth, so the tone grows
    // duller over time. A sine keeps its level.
    const double decay = tone.timbre == Timbre::Sine ? 0 : 1.5 + 0.4 * k;
    const double start = phase(random);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      out[i] += static_cast<float>(amplitude * std::exp(-decay * t) *
                                   std::sin(2 * std::numbers::pi * k * tone.hz * t + start));
    }
  }
  return out;
}

class PitchOfTone : public ::testing::TestWithParam<Tone> {};

TEST_P(PitchOfTone, ReadsTheFundamentalWithinTwoCents) {
  const Tone& tone = GetParam();
  // The default stretch, 0.1 to 0.6 s, lies inside the one-second tone.
  const auto pitch = measurePitch(render(tone), kRate);
  ASSERT_TRUE(pitch.has_value()) << "no pitch read";
  const double cents = 1200 * std::log2(pitch->hz / tone.hz);
  EXPECT_NEAR(cents, 0, 2.0) << "read " << pitch->hz << " Hz";
  // 0.02 semitones is the same two cents, here checking that the midi field agrees with hz.
  EXPECT_NEAR(pitch->midi, testsupport::midiOfHz(tone.hz), 0.02);
  EXPECT_GE(pitch->confidence, 0.85);
}

// The last argument names each case after its tone; gtest accepts only unique names made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tones, PitchOfTone,
    ::testing::Values(Tone{"sine_31Hz", Timbre::Sine, 31.0}, Tone{"sine_41Hz", Timbre::Sine, 41.2},
                      Tone{"sine_110Hz", Timbre::Sine, 110.0}, Tone{"sine_440Hz", Timbre::Sine, 440.0},
                      Tone{"sine_880Hz", Timbre::Sine, 880.0}, Tone{"sine_1319Hz", Timbre::Sine, 1318.5},
                      Tone{"plucked_b0", Timbre::Plucked, 30.87}, Tone{"plucked_31Hz", Timbre::Plucked, 31.0},
                      Tone{"plucked_e1", Timbre::Plucked, 41.2}, Tone{"plucked_e2", Timbre::Plucked, 82.41},
                      Tone{"plucked_c4", Timbre::Plucked, 261.63}, Tone{"plucked_880Hz", Timbre::Plucked, 880.0},
                      Tone{"weak_fundamental_e2", Timbre::WeakFundamental, 82.41},
                      Tone{"weak_fundamental_b0", Timbre::WeakFundamental, 30.87},
                      Tone{"weak_fundamental_g3", Timbre::WeakFundamental, 196.0}),
    [](const auto& test) { return test.param.name; });

TEST(PitchOfTone, CentsAreCountedFromTheNearestNote) {
  // Ten cents above a4 must read +10 from note 69 and, a semitone being 100 cents, -90 from note
  // 70.
  const auto pitch = measurePitch(render({"a4_sharp", Timbre::Plucked, 440.0 * std::exp2(10.0 / 1200)}), kRate);
  ASSERT_TRUE(pitch.has_value());
  EXPECT_NEAR(pitch->centsFrom(69), 10.0, 2.0);
  EXPECT_NEAR(pitch->centsFrom(70), -90.0, 2.0);
}

TEST(PitchOfNoPitch, SilenceNoiseAndTooShortAudioReadNothing) {
  const std::vector<float> silence(kRate, 0.0f);
  EXPECT_FALSE(measurePitch(silence, kRate).has_value()) << "silence";

  std::mt19937 random(11);
  std::normal_distribution<float> gauss(0.0f, 0.2f);
  std::vector<float> noise(kRate);
  for (float& sample : noise) sample = gauss(random);
  EXPECT_FALSE(measurePitch(noise, kRate).has_value()) << "white noise";

  const auto tone = render({"a4", Timbre::Plucked, 440.0});
  // kRate / 20 is 2205 frames, or 0.05 s, which ends before the default stretch begins at 0.1 s.
  EXPECT_FALSE(measurePitch(std::span(tone).first(kRate / 20), kRate).has_value()) << "audio ends before the stretch";
}

}  // namespace
