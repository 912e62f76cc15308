// The player recordings of the listen matrix (tools/listen-recordings/
// make_player_recordings.py) hold what their manifest says: the app's run
// of the lesson's position, every note at its pitch where the manifest puts
// it and the skipped one absent, peaks at their level, and the app's own
// sound in the microphone as late as the manifest says, the very sound the
// app plays while a test runs the same script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <sstream>

#include "ListenAppRun.h"
#include "ListenRecordings.h"
#include "PlayedNoteMeasure.h"
#include "catalogue/Instrument.h"
#include "session/PositionNotes.h"
#include "session/SessionFile.h"
#include "support/PitchMeter.h"
#include "support/SoundRecording.h"
#include "support/TempDir.h"
#include "support/ToneMeasure.h"

namespace nimbrel {
namespace {

using listentest::kRiseDb;
using listentest::manifestRecordings;
using listentest::partialRiseDb;
using listentest::recordingEntry;
using listentest::settledPitch;
using listentest::startsAt;
using listentest::stretch;
using nlohmann::json;

const std::filesystem::path kResources{NIMBREL_RESOURCE_DIR};

listentest::MonoSound soundOf(const json& entry) {
  return listentest::readMonoWav(listentest::recordingsFolder() / entry["file"].get<std::string>());
}

bool sounds(const json& note) { return note["role"] != "skipped"; }

double firstOnset(const json& entry) {
  for (const auto& note : entry["played"]) {
    if (sounds(note)) return note["onset"].get<double>();
  }
  return 0;
}

// Whether the take's notes sound one at a time, with nothing else but the
// room's noise: the pitch meter reads each.
bool oneAtATime(const json& entry) {
  return entry["style"] != "ring" && entry["playback"]["kind"] == "none" && entry["clipped"] == false;
}

TEST(PlayerRecordings, HoldEveryWayOfPlayingAtTheSizeTheMatrixRunsIn) {
  const json& all = manifestRecordings();
  ASSERT_TRUE(all.is_array()) << "no manifest in " << listentest::recordingsFolder();
  EXPECT_GE(all.size(), 80u);
  EXPECT_LE(all.size(), 150u);
  std::set<std::string> groups;
  for (const auto& entry : all) {
    groups.insert(entry["group"].get<std::string>());
    EXPECT_GE(entry["seconds"].get<double>(), 8) << entry["name"];
    EXPECT_LE(entry["seconds"].get<double>(), 30) << entry["name"];
    std::multiset<std::string> roles;
    for (const auto& note : entry["played"]) roles.insert(note["role"].get<std::string>());
    const std::string group = entry["group"];
    if (group == "skipped note") {
      EXPECT_EQ(roles.count("skipped"), 1u) << entry["name"];
      EXPECT_EQ(entry["expect"]["missed"].size(), 1u) << entry["name"];
      EXPECT_TRUE(entry["expect"]["result"].is_object()) << entry["name"] << ": the run goes on after it";
    } else {
      EXPECT_TRUE(entry["expect"]["missed"].empty()) << entry["name"];
    }
    if (group == "wrong note a semitone / an octave") {
      EXPECT_EQ(roles.count("wrong"), 1u) << entry["name"];
      EXPECT_EQ(roles.count("octave"), 1u) << entry["name"];
      EXPECT_EQ(entry["expect"]["wrong"].size(), 2u) << entry["name"];
    } else {
      EXPECT_TRUE(entry["expect"]["wrong"].empty()) << entry["name"];
    }
    if (group == "double plucks") EXPECT_GE(roles.count("double"), 2u) << entry["name"];
    EXPECT_TRUE(entry["expect"]["result"].is_object()) << entry["name"];
  }
  for (const char* group :
       {"steel-string, detached", "strings left ringing, guitar", "overdriven", "hammer-ons and pull-offs",
        "soft player -45 dBFS", "clipped +20 dB", "backing track 12 dB under", "metronome 12 dB under",
        "wrong note a semitone / an octave", "skipped note", "intonation ±25 cents, sharp attack, vibrato",
        "bass, fingered", "bass, picked", "ukulele, nylon", "baritone ukulele, nylon"}) {
    EXPECT_TRUE(groups.count(group)) << group;
  }
}

TEST(PlayerRecordings, OneIsForTheBrowsersMicrophone) {
  const json& entry = recordingEntry(listentest::manifestBrowserName());
  ASSERT_TRUE(entry.is_object());
  EXPECT_EQ(entry["rate"], 48000);
  EXPECT_EQ(entry["lesson"], "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7");
  EXPECT_EQ(entry["position"], 0);
  EXPECT_EQ(entry["program"], 25) << "the steel-string guitar";
  EXPECT_EQ(entry["style"], "ring");
  EXPECT_EQ(entry["playback"]["kind"], "track");
  EXPECT_EQ(entry["playback"]["underDb"], 12.0);
  EXPECT_EQ(soundOf(entry).rate, 48000);
}

class PlayerRecording : public ::testing::TestWithParam<std::string> {};

TEST_P(PlayerRecording, ExpectsTheAppsRunAndHoldsEachNoteAtItsPitch) {
  const json& entry = recordingEntry(GetParam());
  const auto instrument = storedInstrumentFromCode(entry["instrument"].get<std::string>());
  ASSERT_TRUE(instrument);
  const auto session = readSessionFile(kResources / "sessions" / (entry["lesson"].get<std::string>() + ".xml"));
  ASSERT_TRUE(session);
  const auto position = entry["position"].get<std::size_t>();
  ASSERT_LT(position, session->positions.size());
  EXPECT_EQ(entry["expect"]["expected"].get<std::vector<int>>(),
            runOrder(markedNotes(session->positions[position], *instrument)))
      << "the tool's reading of the position differs from the app's";

  const auto sound = soundOf(entry);
  ASSERT_EQ(sound.rate, entry["rate"].get<int>());
  EXPECT_NEAR(static_cast<double>(sound.samples.size()) / sound.rate, entry["seconds"].get<double>(), 0.001);

  // Each note on its settled part: past a sharp attack, up to the next
  // note (whichever string it is on) or its own end, at its pitch (with the
  // player's intonation) as the pitch meter reads it, or, where other notes
  // ring under it or the app's sound is in the microphone, with its partials
  // rising where it starts.
  const auto& played = entry["played"];
  int checked = 0, unconfirmed = 0;
  std::ostringstream notStarting;
  for (std::size_t i = 0; i < played.size(); ++i) {
    const json& note = played[i];
    const double at = note["onset"].get<double>();
    double until = std::min(at + 0.5, note.contains("off") ? note["off"].get<double>() : at + 0.5);
    for (std::size_t j = i + 1; j < played.size(); ++j) {
      if (sounds(played[j])) {
        until = std::min(until, played[j]["onset"].get<double>());
        break;
      }
    }
    const int midi = note["midi"].get<int>();
    const double cents = note.value("cents", 0.0);
    const auto pitch = settledPitch(sound, at, until, midi);
    const bool atPitch = pitch && std::fabs(pitch->centsFrom(midi) - cents) <= 35;
    // A low note hammered on late in the string's decay has lost most of its
    // fundamental: the meter reads its second partial.
    const bool lowSlur = note.value("slur", false) && testsupport::hzOfMidi(midi) < 100 && pitch &&
                         std::fabs(pitch->centsFrom(midi) - cents - 1200) <= 35;
    if (!sounds(note)) {
      // Left out: what sounds in its step is the note before it, ringing on.
      EXPECT_FALSE(atPitch) << "the skipped " << midi << " sounds at " << at << " s";
      const double stepDb = testsupport::rmsDb(stretch(sound.samples, sound.rate, at + 0.03, 0.2));
      EXPECT_TRUE(partialRiseDb(sound, at, testsupport::hzOfMidi(midi)) < kRiseDb ||
                  stepDb < entry["notesRmsDb"].get<double>() - 15)
          << "the skipped " << midi << " starts at " << at << " s";
      continue;
    }
    // A note plucked again at once is measured on the second pluck.
    if (note["role"] != "double" && until - at < 0.18) continue;
    const bool read = oneAtATime(entry) && (atPitch || lowSlur);
    const bool rises =
        read || note["role"] == "double" || startsAt(sound, at, testsupport::hzOfMidi(midi + cents / 100));
    ++checked;
    if (!rises) {
      ++unconfirmed;
      notStarting << " " << i << " (" << midi << " at " << at << " s)";
    }
    if (oneAtATime(entry)) {
      // The meter reads no pitch of some distorted or low notes; where it
      // reads one, it is the note's.
      EXPECT_TRUE(atPitch || lowSlur || (!pitch && rises))
          << "note " << i << " (" << midi << ", " << note["role"] << ") at " << at << " s reads "
          << (pitch ? pitch->centsFrom(midi) : -9999) << " cents off";
    }
  }
  // Where strings ring on fast, a note whose partials the ringing ones
  // share may not stand out; most do.
  EXPECT_LE(unconfirmed, oneAtATime(entry) ? 0 : checked / 5) << "notes that do not start there:" << notStarting.str();
}

TEST_P(PlayerRecording, PeaksWhereTheManifestSaysOverAQuietRoom) {
  const json& entry = recordingEntry(GetParam());
  const auto sound = soundOf(entry);
  ASSERT_GT(sound.rate, 0);
  const double peakDb = testsupport::toDb(testsupport::peak(sound.samples));
  const std::size_t clipped = static_cast<std::size_t>(std::count_if(
      sound.samples.begin(), sound.samples.end(), [](float s) { return std::fabs(s) >= 32767.0f / 32768; }));
  if (entry["clipped"] == true) {
    EXPECT_NEAR(peakDb, 0, 0.01) << "clipped at full scale";
    EXPECT_GT(clipped, 1000u) << "a take 20 dB past full scale";
  } else {
    EXPECT_NEAR(peakDb, entry["peakDb"].get<double>(), 0.1);
    EXPECT_EQ(clipped, 0u);
  }
  if (entry["playback"]["kind"] == "none" && entry["clipped"] == false) {
    // Before the first note the room's noise alone, some 30 dB under the notes.
    const double noiseDb = testsupport::rmsDb(stretch(sound.samples, sound.rate, 0.05, firstOnset(entry) - 0.1));
    EXPECT_NEAR(entry["notesRmsDb"].get<double>() - noiseDb, entry["noiseUnderDb"].get<double>(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Played, PlayerRecording,
                         ::testing::ValuesIn(listentest::recordingNames([](const json&) { return true; })),
                         [](const auto& info) { return listentest::caseName(info.param); });

// The app's recording as the file's rate has it, mono, by linear interpolation.
std::vector<float> appSoundAt(const json& entry, int rate) {
  const auto heard = testsupport::readSoundRecording(listentest::recordingsFolder() /
                                                     entry["playback"]["recording"].get<std::string>());
  std::vector<float> mono;
  if (heard.rate <= 0) return mono;
  const double step = static_cast<double>(heard.rate) / rate;
  for (double at = 0; at + 1 < static_cast<double>(heard.left.size()); at += step) {
    const auto i = static_cast<std::size_t>(at);
    const double part = at - static_cast<double>(i);
    const double left = heard.left[i] + part * (heard.left[i + 1] - heard.left[i]);
    const double right = heard.right[i] + part * (heard.right[i + 1] - heard.right[i]);
    mono.push_back(static_cast<float>((left + right) / 2));
  }
  return mono;
}

class PlayerPlayback : public ::testing::TestWithParam<std::string> {};

TEST_P(PlayerPlayback, HasTheAppsSoundInTheMicrophoneAsLateAsTheManifestSays) {
  const json& entry = recordingEntry(GetParam());
  EXPECT_EQ(entry["playback"]["script"], listentest::listenPrefix(entry, entry["first"].get<std::string>()))
      << "the app's sound was recorded after other lines than the test runs";
  const auto sound = soundOf(entry);
  const auto app = appSoundAt(entry, sound.rate);
  ASSERT_FALSE(app.empty());
  // Before the first note the microphone hears the app alone (and the
  // room's noise): the lag that matches the two best is the delay, found
  // every fourth lag on every fourth sample, then to the sample.
  const auto from = static_cast<std::size_t>(0.25 * sound.rate);
  const auto to = std::min(static_cast<std::size_t>((firstOnset(entry) - 0.05) * sound.rate),
                           from + static_cast<std::size_t>(0.5 * sound.rate));
  const auto most = static_cast<std::size_t>(0.2 * sound.rate);
  ASSERT_LT(from + most / 2, to);
  const float* heard = sound.samples.data();
  const float* played = app.data();
  ASSERT_GE(app.size(), to);
  const auto score = [&](std::size_t lag, std::size_t stride) {
    double both = 0, mine = 0, theirs = 0;
    for (std::size_t n = from; n < to; n += stride) {
      both += static_cast<double>(heard[n]) * played[n - lag];
      mine += static_cast<double>(heard[n]) * heard[n];
      theirs += static_cast<double>(played[n - lag]) * played[n - lag];
    }
    return both / std::sqrt(mine * theirs + 1e-30);
  };
  const auto bestOf = [&](std::size_t first, std::size_t last, std::size_t step) {
    std::size_t best = first;
    double bestScore = -2;
    for (std::size_t lag = first; lag <= last; lag += step) {
      const double s = score(lag, step);
      if (s > bestScore) bestScore = s, best = lag;
    }
    return best;
  };
  const std::size_t coarse = bestOf(0, most, 4);
  const std::size_t bestLag = bestOf(coarse > 4 ? coarse - 4 : 0, coarse + 4, 1);
  const double bestScore = score(bestLag, 1);
  EXPECT_NEAR(1000.0 * static_cast<double>(bestLag) / sound.rate, entry["playback"]["delayMs"].get<double>(), 1.0);
  EXPECT_GT(bestScore, 0.5) << "the app's sound is the most of what the microphone hears before the notes";
}

INSTANTIATE_TEST_SUITE_P(Played, PlayerPlayback, ::testing::ValuesIn(listentest::recordingNames([](const json& e) {
                           return e["playback"]["kind"] != "none";
                         })),
                         [](const auto& info) { return listentest::caseName(info.param); });

// One recording for each sound of the app that some recording mixes in.
std::vector<std::string> onePerAppSound() {
  std::set<std::string> seen;
  return listentest::recordingNames([&seen](const json& e) {
    return e["playback"]["kind"] != "none" && seen.insert(e["playback"]["recording"].get<std::string>()).second;
  });
}

class AppSound : public ::testing::TestWithParam<std::string> {};

// The test runs the lines the generator recorded after, and then listens:
// the app plays the same samples, so the file's sound of it fits.
TEST_P(AppSound, IsWhatTheAppPlaysWhileItListens) {
  const json& entry = recordingEntry(GetParam());
  testsupport::TempDir out;
  const auto again = out / "again.wav";
  listentest::ListenAppRun run(entry, "record-audio " + again.string() + "\nwait 4000\nrecord-audio-stop\n",
                               entry["first"].get<std::string>());
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto now = testsupport::readSoundRecording(again);
  const auto then = testsupport::readSoundRecording(listentest::recordingsFolder() /
                                                    entry["playback"]["recording"].get<std::string>());
  ASSERT_EQ(now.rate, then.rate);
  ASSERT_GE(now.left.size(), static_cast<std::size_t>(3.9 * now.rate));
  ASSERT_GE(then.left.size(), now.left.size());
  double most = 0;
  for (std::size_t i = 0; i < now.left.size(); ++i) {
    most = std::max({most, static_cast<double>(std::fabs(now.left[i] - then.left[i])),
                     static_cast<double>(std::fabs(now.right[i] - then.right[i]))});
  }
  EXPECT_LE(most, 1.5 / 32768) << "the app played another sound than the one recorded";
  EXPECT_GT(testsupport::peak(now.left), 0.01) << "the app played something";
}

INSTANTIATE_TEST_SUITE_P(Played, AppSound, ::testing::ValuesIn(onePerAppSound()),
                         [](const auto& info) { return listentest::caseName(info.param); });

}  // namespace
}  // namespace nimbrel
