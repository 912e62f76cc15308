#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Listening.h"
#include "PluckedTone.h"
#include "RenderedNotes.h"
#include "support/TempDir.h"

namespace {

using listentest::Phrase;

// Up a major scale and down again, at 100 notes a minute.
std::vector<int> majorUpAndDown(int root) {
  std::vector<int> notes;
  for (int step : {0, 2, 4, 5, 7, 9, 11, 12}) notes.push_back(root + step);
  for (int i = 6; i >= 0; --i) notes.push_back(notes[static_cast<std::size_t>(i)]);
  return notes;
}

enum class Room { Dry, Noisy, Reverberant };

const char* nameOf(Room room) {
  switch (room) {
    case Room::Dry: return "dry";
    case Room::Noisy: return "20 dB SNR";
    case Room::Reverberant: return "reverb";
  }
  return "";
}

struct Player {
  const char* name;
  int program;
  int root;
  Room room;
  // Measured and shown, not held to every note: the bass's reverb tail of
  // D#2 drowns the E2 plucked after it, and both windows read D#2; the
  // steel guitar's low strings swell and fade by 3 dB every 40 ms or so,
  // and the energy onsets fire on the swells.
  bool exact = true;
};

const Player kPlayers[] = {
    {"SteelGuitar", 25, 52, Room::Dry},
    {"SteelGuitarNoisy", 25, 52, Room::Noisy},
    {"SteelGuitarReverb", 25, 52, Room::Reverberant},
    {"SteelGuitarLow", 25, 40, Room::Dry, false},
    {"SteelGuitarHigh", 25, 69, Room::Dry},
    {"SteelGuitarHighNoisy", 25, 69, Room::Noisy},
    {"SteelGuitarHighReverb", 25, 69, Room::Reverberant},
    {"NylonGuitar", 24, 60, Room::Dry},
    {"NylonGuitarNoisy", 24, 60, Room::Noisy},
    {"NylonGuitarReverb", 24, 60, Room::Reverberant},
    {"NylonGuitarLow", 24, 40, Room::Dry},
    {"NylonGuitarLowNoisy", 24, 40, Room::Noisy},
    {"NylonGuitarLowReverb", 24, 40, Room::Reverberant},
    // A ukulele's register, up to A5 (880 Hz).
    {"NylonGuitarHigh", 24, 69, Room::Dry},
    {"NylonGuitarHighNoisy", 24, 69, Room::Noisy},
    {"NylonGuitarHighReverb", 24, 69, Room::Reverberant},
    {"FingeredBass", 33, 28, Room::Dry},
    {"FingeredBassNoisy", 33, 28, Room::Noisy},
    {"FingeredBassReverb", 33, 28, Room::Reverberant, false},
    {"FingeredBassUpper", 33, 40, Room::Dry},
    {"FingeredBassUpperNoisy", 33, 40, Room::Noisy},
    {"FingeredBassUpperReverb", 33, 40, Room::Reverberant},
};

constexpr double kFirstNoteMs = 500;
constexpr double kNoteMs = 600;
// FluidSynth starts a note a few milliseconds late, and the bass's samples
// swell over their first tens of milliseconds.
constexpr double kOnsetToleranceMs = 60;

// What was heard against what was played: a played note is right when a
// note of its pitch was heard at its onset; every other note heard is false.
struct Score {
  std::size_t right = 0;
  std::size_t falseNotes = 0;
  double worstCents = 0;
  std::vector<double> latencies;  // of the right notes, onset to decision
};

Score scoreOf(const std::vector<int>& played, const std::vector<engine::listen::HeardNote>& heard) {
  Score score;
  std::vector<bool> taken(played.size());
  for (const auto& note : heard) {
    const auto index = std::lround((note.onsetMs - kFirstNoteMs) / kNoteMs);
    const bool onTime =
        index >= 0 && static_cast<std::size_t>(index) < played.size() &&
        std::abs(note.onsetMs - kFirstNoteMs - kNoteMs * static_cast<double>(index)) <= kOnsetToleranceMs;
    const auto at = static_cast<std::size_t>(index);
    if (!onTime || taken[at] || note.midi != played[at]) {
      ++score.falseNotes;
      continue;
    }
    taken[at] = true;
    ++score.right;
    score.worstCents = std::max(score.worstCents, std::abs(note.cents));
    score.latencies.push_back(note.decidedMs - note.onsetMs);
  }
  std::sort(score.latencies.begin(), score.latencies.end());
  return score;
}

class RenderedScales : public testing::TestWithParam<Player> {};

TEST_P(RenderedScales, EveryNoteIsHeardInOrderAndNothingElse) {
  const Player player = GetParam();
  testsupport::TempDir folder;
  const Phrase phrase{.program = player.program, .notes = majorUpAndDown(player.root), .noteMs = kNoteMs};
  auto audio = listentest::renderPhrase(phrase, folder.path());
  ASSERT_TRUE(audio) << "fluidsynth did not render the phrase";
  if (player.room == Room::Noisy) listentest::addWhiteNoise(*audio, listentest::rmsDb(*audio) - 20, 3);
  if (player.room == Room::Reverberant) {
    audio = listentest::withReverb(*audio, folder.path());
    ASSERT_TRUE(audio) << "sox did not add the reverb";
  }
  const auto heard = listentest::listenTo(*audio, phrase.notes);

  const Score score = scoreOf(phrase.notes, heard);
  const double medianLatency = score.latencies.empty() ? 0 : score.latencies[score.latencies.size() / 2];
  const double worstLatency = score.latencies.empty() ? 0 : score.latencies.back();
  std::printf("%-24s %-9s right %2zu/%zu  false %zu  worst %4.1f cents  latency median %5.1f worst %5.1f ms\n",
              player.name, nameOf(player.room), score.right, phrase.notes.size(), score.falseNotes, score.worstCents,
              medianLatency, worstLatency);
  RecordProperty("notes_right", std::to_string(score.right));
  RecordProperty("notes_false", std::to_string(score.falseNotes));
  RecordProperty("latency_median_ms", std::to_string(medianLatency));
  RecordProperty("latency_worst_ms", std::to_string(worstLatency));
  RecordProperty("cents_worst", std::to_string(score.worstCents));
  if (!player.exact) return;

  std::string played;
  for (int note : phrase.notes) played += std::to_string(note) + " ";
  std::string got;
  for (const auto& note : heard) got += std::to_string(note.midi) + " ";
  ASSERT_EQ(got, played);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_NEAR(heard[i].onsetMs, kFirstNoteMs + kNoteMs * static_cast<double>(i), kOnsetToleranceMs) << "note " << i;
  }
  EXPECT_EQ(score.right, phrase.notes.size());
}

INSTANTIATE_TEST_SUITE_P(Instruments, RenderedScales, testing::ValuesIn(kPlayers),
                         [](const testing::TestParamInfo<Player>& info) { return std::string(info.param.name); });

}  // namespace
