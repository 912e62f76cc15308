// The practice screen's notes as a user hears them: headless runs of the
// app that record the mix, measured for pitch, level and time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>

#include "session/PositionNotes.h"
#include "session/SessionFile.h"
#include "support/PitchMeter.h"
#include "support/SoundRecording.h"
#include "support/TempDir.h"
#include "support/ToneMeasure.h"

namespace nimbrel {
namespace {

const std::filesystem::path kResources{NIMBREL_RESOURCE_DIR};
constexpr const char* kGuitarCMajor = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
constexpr const char* kUkuleleCMajor = "9acd4d8c-0a9b-4ba5-afb5-d03d8addb91c";
constexpr double kNoteMs = 600;  // 100 notes a minute
constexpr int kRate = 44100;

struct RecordedRun {
  testsupport::TempDir dir;
  nlohmann::json dump;
  testsupport::SoundRecording heard;
  int status = -1;

  // Runs `body` after opening the lesson, recording from the moment the
  // practice screen is up, and dumps the state at the end.
  RecordedRun(const char* lesson, const std::string& body) {
    std::ostringstream script;
    script << "wait 300\nopen-lesson " << lesson << "\nwait 1200\nexpect-scene jamsession\n"
           << "record-audio " << (dir / "heard.wav").string() << "\n"
           << body << "record-audio-stop\ndump " << (dir / "dump.json").string() << "\nquit\n";
    std::ofstream(dir / "script.txt") << script.str();
    const std::string command = "'" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                                "' --script '" + (dir / "script.txt").string() + "' > /dev/null 2>&1";
    const int raw = std::system(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "dump.json");
    dump = nlohmann::json::parse(in, nullptr, false);
    heard = testsupport::readSoundRecording(dir / "heard.wav");
  }

  // The recording's mono mix from `fromMs` after its start, for `ms`.
  std::vector<float> stretch(double fromMs, double ms) const {
    std::vector<float> mono;
    const auto first = static_cast<std::size_t>(fromMs * kRate / 1000);
    const auto count = static_cast<std::size_t>(ms * kRate / 1000);
    for (std::size_t i = first; i < first + count && i < heard.left.size(); ++i) {
      mono.push_back((heard.left[i] + heard.right[i]) / 2);
    }
    return mono;
  }
};

// Where a recording started, in engine time: the dump is taken right after
// it stopped, so the time then less its length.
double recordingStartMs(const RecordedRun& run) {
  return run.dump["time"].get<double>() - 1000.0 * static_cast<double>(run.heard.left.size()) / kRate;
}

std::vector<int> shippedRun(const char* lesson, Instrument instrument) {
  const auto file = readSessionFile(kResources / "sessions" / (std::string(lesson) + ".xml"));
  if (!file || file->positions.empty()) return {};
  return runOrder(markedNotes(file->positions[0], instrument));
}

TEST(HearThePosition, GuitarCMajorPositionOneRunsUpTheScaleAndBackDownAtOneHundredAMinute) {
  const std::vector<int> run = shippedRun(kGuitarCMajor, Instrument::Guitar);
  // Every note of C major from the low e string's E2 up to A4 on the high
  // e string, then back down.
  const std::vector<int> up{40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69};
  std::vector<int> expected = up;
  expected.insert(expected.end(), up.rbegin() + 1, up.rend());
  ASSERT_EQ(run, expected);

  RecordedRun played(kGuitarCMajor, "tap butPlay\nwait 22000\n");
  ASSERT_EQ(played.status, 0);
  ASSERT_EQ(played.heard.rate, kRate);
  const auto& voices = played.dump["audio"]["voices"];
  ASSERT_EQ(voices.size(), run.size());
  const double startMs = voices[0]["start"].get<double>();
  const double recordedFromMs = recordingStartMs(played);
  std::vector<std::string> wrong;
  double worstCents = 0;
  std::ostringstream cents, levels;
  for (std::size_t i = 0; i < run.size(); ++i) {
    EXPECT_EQ(voices[i]["file"], std::to_string(run[i]) + ".ogg") << "note " << i;
    EXPECT_DOUBLE_EQ(voices[i]["start"].get<double>(), startMs + kNoteMs * static_cast<double>(i)) << "note " << i;
    // The note alone in its step, past its attack and before the next.
    const auto note = played.stretch(startMs - recordedFromMs + kNoteMs * static_cast<double>(i), kNoteMs);
    const auto pitch = testsupport::measurePitch(note, kRate, {.fromSeconds = 0.05, .toSeconds = 0.45});
    if (!pitch || std::fabs(pitch->centsFrom(run[i])) > 30) {
      wrong.push_back(std::to_string(i) + ": " + std::to_string(run[i]) + " heard as " +
                      (pitch ? std::to_string(pitch->midi) : std::string("nothing")));
    } else {
      worstCents = std::max(worstCents, std::fabs(pitch->centsFrom(run[i])));
      cents << (i ? " " : "") << std::lround(pitch->centsFrom(run[i]));
    }
    levels << (i ? " " : "") << std::lround(testsupport::rmsDb(std::span(note).first(note.size() / 2)));
  }
  // For whoever reads the test's XML output: each note's cents off its
  // pitch and its level (dBFS RMS over its first 300 ms).
  RecordProperty("cents", cents.str());
  RecordProperty("levels_db", levels.str());
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  RecordProperty("worst_cents", std::to_string(worstCents));
  EXPECT_EQ(played.dump["audio"]["state"], "stopped") << "the backing track is off by default";
}

TEST(HearThePosition, AUkuleleTapPlaysTheReEntrantGAboveTheCString) {
  // Position 1 of the ukulele's C major marks the open c (row 3) and the
  // open g (row 4) in column 1.
  RecordedRun tapped(kUkuleleCMajor, "tap-at 155 565\nwait 1000\ntap-at 155 458\nwait 1000\n");
  ASSERT_EQ(tapped.status, 0);
  const auto& voices = tapped.dump["audio"]["voices"];
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0]["file"], "67.ogg");
  EXPECT_EQ(voices[1]["file"], "60.ogg");
  const double from = voices[0]["start"].get<double>() - recordingStartMs(tapped);
  const auto g = testsupport::measurePitch(tapped.stretch(from, 1000), kRate);
  const auto c = testsupport::measurePitch(tapped.stretch(from + 1000, 1000), kRate);
  ASSERT_TRUE(g && c);
  EXPECT_NEAR(g->centsFrom(67), 0, 30) << "the open g string sounds G4";
  EXPECT_NEAR(c->centsFrom(60), 0, 30);
  EXPECT_GT(g->midi, c->midi);
}

// The backing track on, through the settings window.
const std::string kTrackOn = "tap butSet\nwait 300\ntap AudioSet\ntap buttonSave\nwait 300\n";

TEST(HearThePosition, TheNotesSoundOverTheTrackAndTheMixNeverClips) {
  RecordedRun both(kGuitarCMajor, kTrackOn + "wait 2000\ntap butPlay\nwait 22000\n");
  ASSERT_EQ(both.status, 0);
  ASSERT_FALSE(both.heard.left.empty());
  const double peak = std::max(testsupport::peak(both.heard.left), testsupport::peak(both.heard.right));
  EXPECT_LT(peak, 0.9) << "the limiter's ceiling is -1 dBFS";
  // No flat tops: a clipped wave holds its extreme for several samples.
  std::size_t held = 0, longest = 0;
  for (std::size_t i = 1; i < both.heard.left.size(); ++i) {
    held = std::fabs(both.heard.left[i]) > 0.85f && both.heard.left[i] == both.heard.left[i - 1] ? held + 1 : 0;
    longest = std::max(longest, held);
  }
  EXPECT_LT(longest, 3u);
  // The track alone for the two seconds before the first note, then the
  // first second of notes over it: the notes sit clearly above it.
  const auto& voices = both.dump["audio"]["voices"];
  ASSERT_GE(voices.size(), 2u);
  const double firstNote = voices[1]["start"].get<double>() - recordingStartMs(both);
  const double trackDb = testsupport::rmsDb(both.stretch(firstNote - 1500, 1400));
  const double notesDb = testsupport::rmsDb(both.stretch(firstNote, 1800));
  EXPECT_GT(notesDb - trackDb, 3.0) << "track " << trackDb << " dB, notes over it " << notesDb << " dB";
  EXPECT_EQ(both.dump["audio"]["state"], "playing");
}

TEST(HearThePosition, ASuspendSilencesTrackAndNotesUntilResumeAndStopsThePlayedPosition) {
  RecordedRun held(kGuitarCMajor,
                   kTrackOn + "tap butPlay\nwait 2000\nevent suspend\nwait 3000\nevent resume\nwait 2000\n");
  ASSERT_EQ(held.status, 0);
  const auto& voices = held.dump["audio"]["voices"];
  ASSERT_GE(voices.size(), 2u);
  const double playedAt = voices[1]["start"].get<double>() - recordingStartMs(held);
  const double suspendAt = playedAt + 2000;
  EXPECT_GT(testsupport::rmsDb(held.stretch(suspendAt - 500, 400)), -40) << "sound before the suspend";
  EXPECT_EQ(testsupport::peak(held.stretch(suspendAt + 20, 2960)), 0.0) << "silence while suspended";
  // Back: the track goes on, and the played position does not.
  EXPECT_GT(testsupport::rmsDb(held.stretch(suspendAt + 3100, 1800)), -40) << "the track after the resume";
  double lastNoteStart = 0;
  for (std::size_t i = 1; i < voices.size(); ++i) lastNoteStart = voices[i]["start"].get<double>();
  EXPECT_LE(lastNoteStart, voices[1]["start"].get<double>() + 2000) << "no note after the suspend";
  EXPECT_EQ(held.dump["audio"]["state"], "playing");
}

}  // namespace
}  // namespace nimbrel
