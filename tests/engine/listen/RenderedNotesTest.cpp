#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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

struct Player {
  const char* name;
  int program;
  int root;
  Room room;
};

const Player kPlayers[] = {
    {"SteelGuitar", 25, 52, Room::Dry},
    {"SteelGuitarNoisy", 25, 52, Room::Noisy},
    {"SteelGuitarHigh", 25, 69, Room::Dry},
    {"SteelGuitarHighNoisy", 25, 69, Room::Noisy},
    {"NylonGuitar", 24, 60, Room::Dry},
    {"NylonGuitarNoisy", 24, 60, Room::Noisy},
    {"NylonGuitarReverb", 24, 60, Room::Reverberant},
    {"FingeredBass", 33, 28, Room::Dry},
    {"FingeredBassNoisy", 33, 28, Room::Noisy},
    {"FingeredBassUpper", 33, 40, Room::Dry},
};

class RenderedScales : public testing::TestWithParam<Player> {};

TEST_P(RenderedScales, EveryNoteIsHeardInOrderAndNothingElse) {
  const Player player = GetParam();
  testsupport::TempDir folder;
  const Phrase phrase{.program = player.program, .notes = majorUpAndDown(player.root), .noteMs = 600};
  auto audio = listentest::renderPhrase(phrase, folder.path());
  ASSERT_TRUE(audio) << "fluidsynth did not render the phrase";
  if (player.room == Room::Noisy) listentest::addWhiteNoise(*audio, listentest::rmsDb(*audio) - 20, 3);
  if (player.room == Room::Reverberant) {
    audio = listentest::withReverb(*audio, folder.path());
    ASSERT_TRUE(audio) << "sox did not add the reverb";
  }
  const auto heard = listentest::listenTo(*audio);

  std::string played;
  for (int note : phrase.notes) played += std::to_string(note) + " ";
  std::string got;
  for (const auto& note : heard) got += std::to_string(static_cast<int>(std::lround(note.midi))) + " ";
  ASSERT_EQ(got, played);

  double latencySum = 0;
  double worstLatency = 0;
  double worstCents = 0;
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const double expectedOnset = 500 + 600 * static_cast<double>(i);
    // FluidSynth starts a note a few milliseconds late, and the bass's
    // samples swell over their first tens of milliseconds.
    EXPECT_NEAR(heard[i].onsetMs, expectedOnset, 60) << "note " << i;
    const double latency = heard[i].decidedMs - heard[i].onsetMs;
    latencySum += latency;
    worstLatency = std::max(worstLatency, latency);
    worstCents = std::max(worstCents, std::abs(heard[i].midi - phrase.notes[i]) * 100);
  }
  RecordProperty("latency_mean_ms", std::to_string(latencySum / static_cast<double>(heard.size())));
  RecordProperty("latency_worst_ms", std::to_string(worstLatency));
  RecordProperty("cents_worst", std::to_string(worstCents));
}

INSTANTIATE_TEST_SUITE_P(Instruments, RenderedScales, testing::ValuesIn(kPlayers),
                         [](const testing::TestParamInfo<Player>& info) { return std::string(info.param.name); });

}  // namespace
