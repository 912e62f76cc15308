#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Listening.h"
#include "PluckedTone.h"
#include "engine/listen/NoteDetector.h"
#include "engine/listen/Spectrum.h"

namespace {

using listentest::listenTo;
using listentest::Pluck;
using listentest::pluckedTrack;

constexpr double kQuiet = -80;  // the hiss of a good interface
constexpr double kPluckMs[] = {300, 1000, 1700};

// Converts a frequency to a fractional MIDI note number, 12 per octave with 440 Hz at 69. For
// 82.41 Hz the logarithm is about -2.417, which gives 69 - 29 = 40.
double midiOf(double hz) { return 69.0 + 12.0 * std::log2(hz / 440.0); }

struct Tone {
  const char* name;
  double hz;
  double fundamental;
};

// The weak variants scale the first harmonic to 0.15 while the second stays at 0.5. The octave
// above is then the stronger partial, and a detector that follows the loudest one would report the
// wrong note.
const Tone kTones[] = {
    {"E1", 41.20, 1.0},      {"F1", 43.65, 1.0},       {"A1", 55.00, 1.0},      {"E2", 82.41, 1.0},
    {"A2", 110.00, 1.0},     {"C4", 261.63, 1.0},      {"E4", 329.63, 1.0},     {"A4", 440.00, 1.0},
    {"E5", 659.26, 1.0},     {"A5", 880.00, 1.0},      {"E1weak", 41.20, 0.15}, {"A1weak", 55.00, 0.15},
    {"E2weak", 82.41, 0.15}, {"A4weak", 440.00, 0.15},
};

class PluckedTones : public testing::TestWithParam<Tone> {};

TEST_P(PluckedTones, EachPluckIsHeardOnceAtItsPitchAndOnset) {
  const Tone tone = GetParam();
  std::vector<Pluck> plucks;
  for (double at : kPluckMs) plucks.push_back({.hz = tone.hz, .atMs = at, .fundamental = tone.fundamental});
  const int note = static_cast<int>(std::lround(midiOf(tone.hz)));
  const auto heard = listenTo(pluckedTrack(plucks, 2500, kQuiet), std::vector<int>(plucks.size(), note));
  ASSERT_EQ(heard.size(), plucks.size());
  double worstLatency = 0;
  double latencySum = 0;
  double worstCents = 0;
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].midi, note) << "pluck " << i;
    EXPECT_NEAR(heard[i].cents, 0, 25) << "pluck " << i;
    worstCents = std::max(worstCents, std::abs(heard[i].cents));
    EXPECT_NEAR(heard[i].onsetMs, plucks[i].atMs, 20) << "pluck " << i;
    // From 100 Hz up a note is decided within 80 ms of its onset; the
    // bass's lowest, whose harmonics only a longer window parts, within 120.
    EXPECT_LT(heard[i].decidedMs - plucks[i].atMs, tone.hz >= 100 ? 80 : 120) << "pluck " << i;
    const double latency = heard[i].decidedMs - plucks[i].atMs;
    worstLatency = std::max(worstLatency, latency);
    latencySum += latency;
  }
  RecordProperty("latency_mean_ms", std::to_string(latencySum / static_cast<double>(heard.size())));
  RecordProperty("latency_worst_ms", std::to_string(worstLatency));
  RecordProperty("cents_worst", std::to_string(worstCents));
}

INSTANTIATE_TEST_SUITE_P(Registers, PluckedTones, testing::ValuesIn(kTones),
                         [](const testing::TestParamInfo<Tone>& info) { return std::string(info.param.name); });

TEST(NoteDetector, ReportsAnOctaveOffAsPlayed) {
  // E2 expected twice; the second time E3 is played.
  const auto heard = listenTo(pluckedTrack({{.hz = 82.41, .atMs = 300}, {.hz = 164.81, .atMs = 1000}}, 1800, kQuiet),
                              std::vector<int>{40, 40});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].midi, 40);
  EXPECT_EQ(heard[1].midi, 52);
}

TEST(NoteDetector, BlockSizeDoesNotChangeWhatIsHeard) {
  const auto track = pluckedTrack({{.hz = 196.0, .atMs = 400}, {.hz = 55.0, .atMs = 1000}}, 1900, kQuiet);
  const std::vector<int> expected{55, 33};
  for (std::size_t block : {1u, 64u, 256u, 1000u, 4096u}) {
    engine::listen::NoteDetector detector(listentest::rangeFor(expected));
    const auto heard = listentest::listenTo(detector, track, expected, block);
    ASSERT_EQ(heard.size(), 2u) << "block " << block;
    EXPECT_EQ(heard[0].midi, 55) << "block " << block;
    EXPECT_EQ(heard[1].midi, 33) << "block " << block;
  }
}

TEST(NoteDetector, TellsItsListenerInsteadOfKeeping) {
  const auto track = pluckedTrack({{.hz = 440, .atMs = 400}}, 1000, kQuiet);
  engine::listen::NoteDetector keeping;
  keeping.feed(track, 0);
  const auto kept = keeping.take();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NEAR(kept[0].hz, 440, 3);

  engine::listen::NoteDetector telling;
  std::vector<engine::listen::HeardNote> told;
  telling.setListener([&](const engine::listen::HeardNote& note) { told.push_back(note); });
  telling.feed(track, 0);
  EXPECT_TRUE(telling.take().empty());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].midi, 69);
}

struct Noise {
  const char* name;
  double db;
};

class NothingToHear : public testing::TestWithParam<Noise> {};

TEST_P(NothingToHear, ReportsNoNote) {
  const auto heard = listenTo(pluckedTrack({}, 4000, GetParam().db), std::vector<int>{57, 59, 60});
  EXPECT_TRUE(heard.empty()) << heard.size() << " notes, the first at " << heard.front().hz << " Hz";
}

// Minus infinity makes the generator skip the noise, which leaves a track of exact zeros.
INSTANTIATE_TEST_SUITE_P(Levels, NothingToHear,
                         testing::Values(Noise{"Silence", -std::numeric_limits<double>::infinity()}, Noise{"Hiss", -70},
                                         Noise{"Noise", -40}, Noise{"LoudNoise", -20}),
                         [](const testing::TestParamInfo<Noise>& info) { return std::string(info.param.name); });

// A soft player peaking some 50 dB under full scale is heard in a quiet
// room, and even under a louder room's hiss, which spreads over every
// frequency; a pluck lost in the hiss is no note.
TEST(NoteDetector, HearsASoftPlayerInAQuietRoomButNothingUnderTheNoise) {
  const std::vector<Pluck> soft = {{.hz = 220, .atMs = 300, .amplitude = 0.003}};
  EXPECT_EQ(listenTo(pluckedTrack(soft, 1200, -90), std::vector<int>{57}).size(), 1u);
  EXPECT_EQ(listenTo(pluckedTrack(soft, 1200, -50), std::vector<int>{57}).size(), 1u);
  const std::vector<Pluck> lost = {{.hz = 220, .atMs = 300, .amplitude = 0.0002}};
  EXPECT_TRUE(listenTo(pluckedTrack(lost, 1200, -40), std::vector<int>{57}).empty());
}

// The app's own sound, known to the detector, is not the player's: notes
// the estimate of the echo explains are not heard, notes far louder than
// it are.
struct Echo {
  const char* name;
  double estimateDb;  // the estimate against the sound itself
  bool heard;
};

class EchoGate : public testing::TestWithParam<Echo> {};

TEST_P(EchoGate, NotesTheEchoExplainsAreTheSpeakers) {
  const std::vector<Pluck> plucks = {{.hz = 220, .atMs = 300, .amplitude = 0.05},
                                     {.hz = 330, .atMs = 1000, .amplitude = 0.05}};
  const auto track = pluckedTrack(plucks, 1800, kQuiet);
  engine::listen::NoteDetector detector;
  engine::listen::Spectrum spectrum(detector.window(), listentest::kRate);
  const double gain = std::pow(10.0, GetParam().estimateDb / 20);
  detector.setEchoEstimate([&](double windowEndMs, std::span<float> out) {
    const auto end =
        std::min(track.size(), static_cast<std::size_t>(std::lround(windowEndMs * listentest::kRate / 1000)));
    const auto magnitudes = spectrum.of(std::span<const float>(track).first(end));
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = static_cast<float>(gain * magnitudes[k]);
  });
  const auto heard = listentest::listenTo(detector, track, {57, 64});
  EXPECT_EQ(heard.size(), GetParam().heard ? plucks.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, EchoGate,
                         testing::Values(Echo{"NoEcho", -200, true}, Echo{"FarUnder", -20, true},
                                         Echo{"AsLoud", 0, false}, Echo{"Louder", 6, false}),
                         [](const testing::TestParamInfo<Echo>& info) { return std::string(info.param.name); });

// Before the echo is known, the app's own sound as it was played: while it
// sounds, a note none expects may be its own (a click reads as any pitch)
// and is not reported; the note expected is heard, and with the app
// silent every note is.
struct PlayedCase {
  const char* name;
  double micHz;     // at 300 ms, before the expected A4 at 1000 ms
  double playedHz;  // what the app played at 300 ms; 0 for nothing
  std::vector<int> heard;
};

void PrintTo(const PlayedCase& c, std::ostream* out) { *out << c.name; }

class PlayedGate : public testing::TestWithParam<PlayedCase> {};

TEST_P(PlayedGate, NoNoteNoneExpectsIsReportedWhileTheAppSounds) {
  const auto& c = GetParam();
  const auto track = pluckedTrack({{.hz = c.micHz, .atMs = 300}, {.hz = 440, .atMs = 1000}}, 1800, kQuiet);
  const auto played =
      c.playedHz > 0 ? pluckedTrack({{.hz = c.playedHz, .atMs = 300}}, 1800, -120) : std::vector<float>(track.size());
  engine::listen::NoteDetector detector;
  engine::listen::Spectrum spectrum(detector.window(), listentest::kRate);
  detector.setPlayedSound([&](double windowEndMs, std::span<float> out) {
    const auto end =
        std::min(played.size(), static_cast<std::size_t>(std::lround(windowEndMs * listentest::kRate / 1000)));
    const auto magnitudes = spectrum.of(std::span<const float>(played).first(end));
    std::copy(magnitudes.begin(), magnitudes.end(), out.begin());
  });
  std::vector<int> heard;
  for (const auto& note : listentest::listenTo(detector, track, {69})) heard.push_back(note.midi);
  EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayedGate,
                         testing::Values(PlayedCase{"TheAppsNote", 220, 220, {69}},
                                         PlayedCase{"AnotherNoteThanTheAppPlays", 246.94, 220, {69}},
                                         PlayedCase{"NothingPlayed", 220, 0, {57, 69}}),
                         [](const testing::TestParamInfo<PlayedCase>& info) { return std::string(info.param.name); });

}  // namespace
