// The recordings listen mode is tested on hold what their manifest says:
// the run the app expects for the lesson's position, the notes at their
// pitches and onsets, and silence around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "ListenRecordings.h"
#include "catalogue/Instrument.h"
#include "session/PositionNotes.h"
#include "session/SessionFile.h"
#include "support/OnsetMeter.h"
#include "support/PitchMeter.h"
#include "support/ToneMeasure.h"

namespace nimbrel {
namespace {

using listentest::manifestRecordings;
using listentest::recordingEntry;
using nlohmann::json;

const std::filesystem::path kResources{NIMBREL_RESOURCE_DIR};

bool hasRecording(const std::string& name) { return !recordingEntry(name).is_null(); }

TEST(ListenRecordings, EveryInstrumentHasEachWayOfPlayingDryAndInARoom) {
  ASSERT_TRUE(manifestRecordings().is_array()) << "no manifest in " << listentest::recordingsFolder();
  for (const char* lesson : {"guitar", "bass", "ukulele"}) {
    for (const char* variant : {"right", "wrong", "skipped", "octave"}) {
      for (const char* sound : {"dry", "room"}) {
        const std::string name = std::string(lesson) + "-" + variant + "-" + sound;
        EXPECT_TRUE(hasRecording(name)) << name;
      }
    }
  }
  for (const char* name : {"bass-low-right-dry", "ukulele-high-right-dry", "silence", "noise"}) {
    EXPECT_TRUE(hasRecording(name)) << name;
  }
}

// The stretch of `sound` from `from` for `seconds`, cut to what there is.
std::span<const float> stretch(const listentest::MonoSound& sound, double from, double seconds) {
  const auto size = sound.samples.size();
  const auto first = std::min(size, static_cast<std::size_t>(std::max(0.0, from) * sound.rate));
  const auto count = std::min(size - first, static_cast<std::size_t>(seconds * sound.rate));
  return std::span<const float>(sound.samples).subspan(first, count);
}

class ListenRecording : public ::testing::TestWithParam<std::string> {};

TEST_P(ListenRecording, ExpectsTheAppsRunAndHoldsItsNotesWhereTheManifestSays) {
  const json& entry = recordingEntry(GetParam());
  const auto instrument = storedInstrumentFromCode(entry["instrument"].get<std::string>());
  ASSERT_TRUE(instrument);
  const auto session = readSessionFile(kResources / "sessions" / (entry["lesson"].get<std::string>() + ".xml"));
  ASSERT_TRUE(session);
  const auto position = entry["position"].get<std::size_t>();
  ASSERT_LT(position, session->positions.size());
  const std::vector<int> run = runOrder(markedNotes(session->positions[position], *instrument));
  EXPECT_EQ(entry["expect"]["expected"].get<std::vector<int>>(), run)
      << "the tool's reading of the position differs from the app's";

  const auto sound = listentest::readMonoWav(listentest::recordingsFolder() / entry["file"].get<std::string>());
  ASSERT_EQ(sound.rate, entry["rate"].get<int>());
  EXPECT_NEAR(static_cast<double>(sound.samples.size()) / sound.rate, entry["seconds"].get<double>(), 0.001);

  const auto& played = entry["played"];
  ASSERT_FALSE(played.empty());
  const double first = played.front()["onset"].get<double>();
  const double last = played.back()["onset"].get<double>();
  const bool dry = entry["sound"] == "dry";
  const double notesDb = testsupport::rmsDb(stretch(sound, first, last - first));
  // About a second of nothing before the notes and two after; in a room,
  // the noise alone, well under the notes.
  const double leadDb = testsupport::rmsDb(stretch(sound, 0, first - 0.1));
  const double tailDb = testsupport::rmsDb(stretch(sound, last + 1.2, 10));
  EXPECT_GE(first, 0.9);
  EXPECT_GE(entry["seconds"].get<double>() - last, 2.5);
  EXPECT_LT(leadDb, dry ? -80 : notesDb - 15) << "notes at " << notesDb << " dB";
  EXPECT_LT(tailDb, dry ? -50 : notesDb - 12) << "notes at " << notesDb << " dB";

  // Every note at its pitch, the wrong and the octave ones too, and (dry,
  // where the onset meter is sure of them; the room's are the same notes
  // at the same times) an onset where the manifest puts it. The meter finds
  // a low bass note's onset up to some 60 ms late, as its high partials rise.
  const auto onsets = dry ? testsupport::detectOnsets(sound.samples, sound.rate) : std::vector<testsupport::Onset>{};
  for (std::size_t i = 0; i < played.size(); ++i) {
    const double at = played[i]["onset"].get<double>();
    const int midi = played[i]["midi"].get<int>();
    const auto pitch =
        testsupport::measurePitch(stretch(sound, at, 0.45), sound.rate, {.fromSeconds = 0.06, .toSeconds = 0.38});
    ASSERT_TRUE(pitch) << "note " << i << " (" << midi << ") at " << at << " s";
    EXPECT_NEAR(pitch->centsFrom(midi), 0, 35) << "note " << i << " at " << at << " s";
    if (!dry) continue;
    const auto nearest = std::min_element(onsets.begin(), onsets.end(), [at](const auto& a, const auto& b) {
      return std::fabs(a.seconds - at) < std::fabs(b.seconds - at);
    });
    ASSERT_NE(nearest, onsets.end());
    EXPECT_NEAR(nearest->seconds, at + 0.03, 0.04) << "note " << i << " (" << midi << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, ListenRecording, ::testing::ValuesIn(listentest::recordingNames([](const json& e) {
                           return e.contains("played") && !e["played"].empty();
                         })),
                         [](const auto& info) { return listentest::caseName(info.param); });

TEST(ListenRecordings, SilenceIsSilentAndNoiseHoldsNoNote) {
  const auto silence = listentest::readMonoWav(listentest::recordingsFolder() / "silence.wav");
  const auto noise = listentest::readMonoWav(listentest::recordingsFolder() / "noise.wav");
  ASSERT_GT(silence.rate, 0);
  ASSERT_GT(noise.rate, 0);
  EXPECT_EQ(testsupport::peak(silence.samples), 0.0);
  EXPECT_NEAR(testsupport::rmsDb(noise.samples), -36, 1);
  for (double at = 0; at + 0.5 < static_cast<double>(noise.samples.size()) / noise.rate; at += 0.5) {
    EXPECT_FALSE(testsupport::measurePitch(stretch(noise, at, 0.5), noise.rate, {.fromSeconds = 0, .toSeconds = 0.5}))
        << "a pitch in the noise at " << at << " s";
  }
}

}  // namespace
}  // namespace nimbrel
