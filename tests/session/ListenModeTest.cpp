// Listen mode as a player meets it: the headless app opens a lesson, steps
// to a position, starts listening with butListen and hears a recording of
// the position played (tools/listen-recordings) as its microphone; its state
// dump must say what the recording's manifest expects.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ListenAppRun.h"
#include "ListenRecordings.h"
#include "catalogue/Instrument.h"
#include "session/PositionNotes.h"
#include "session/SessionFile.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

using listentest::kSnapshot;
using listentest::ListenAppRun;
using listentest::readJsonFile;
using listentest::recordingEntry;
using listentest::waitForAllOf;
using nlohmann::json;

// Wrong notes are timed from the tap on butListen to their onset.
constexpr double kOnsetTolerance = 0.15;

// The run and the audio input are two entries of the dump, and both must say yes. isDeaf below is
// not the opposite: with the run over but the microphone still open, both helpers are false, and a
// test asking for either fails.
bool isListening(const json& dump) {
  return dump["listening"]["active"] == true && dump["audio"]["input"]["listening"] == true;
}
bool isDeaf(const json& dump) {
  return dump["listening"]["active"] == false && dump["audio"]["input"]["listening"] == false;
}

std::vector<int> midisOf(const json& wrong) {
  std::vector<int> midis;
  for (const auto& note : wrong) midis.push_back(note["midi"].get<int>());
  return midis;
}

class ListenMode : public ::testing::TestWithParam<std::string> {};

TEST_P(ListenMode, HearsTheRecordingAsItsManifestSays) {
  const json& entry = recordingEntry(GetParam());
  const json& expect = entry["expect"];
  ListenAppRun run(entry, waitForAllOf(entry));
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(run.started.is_object() && run.ended.is_object()) << run.errors;

  // butListen starts a run on the position on screen.
  const json& start = run.started["listening"];
  EXPECT_TRUE(isListening(run.started)) << start.dump();
  EXPECT_TRUE(start["heard"].empty());
  EXPECT_TRUE(start["wrong"].empty());
  EXPECT_TRUE(start["result"].is_null());
  // Asked for first because the manifest entry may lack it, and reading a missing key of a const
  // json object is undefined.
  if (expect.contains("expected")) EXPECT_EQ(start["expected"], expect["expected"]);

  const json& end = run.ended["listening"];
  ASSERT_TRUE(end.is_object()) << "no listening state in the dump";
  const std::string variant = entry["variant"].get<std::string>();
  EXPECT_EQ(end["heard"], expect["heard"])
      << variant << "; Recordings/ListenDetector.*/" << listentest::caseName(GetParam())
      << " says whether the note detector heard every note";
  EXPECT_EQ(midisOf(end["wrong"]), midisOf(expect["wrong"])) << variant << ": " << end["wrong"].dump();
  EXPECT_EQ(end["missed"], expect["missed"]) << variant;
  double worstWrongTime = 0;
  // Times are paired by index, so they are compared when both lists have the same length. The
  // checks above do not stop the test, and with lists of different lengths the pairs could shift
  // or run past the end.
  if (end["wrong"].size() == expect["wrong"].size()) {
    for (std::size_t i = 0; i < expect["wrong"].size(); ++i) {
      const double off = end["wrong"][i]["time"].get<double>() - expect["wrong"][i]["time"].get<double>();
      EXPECT_NEAR(off, 0, kOnsetTolerance) << "wrong note " << i << " (" << expect["wrong"][i]["midi"] << ")";
      worstWrongTime = std::max(worstWrongTime, std::fabs(off));
    }
  }
  // A null result in the manifest means the recording must leave the run unfinished and still
  // listening; otherwise the run must be done and the microphone off.
  if (expect["result"].is_null()) {
    EXPECT_TRUE(end["result"].is_null()) << end["result"].dump();
    // The run waits on the note it has not heard.
    EXPECT_TRUE(isListening(run.ended)) << end.dump();
  } else {
    ASSERT_TRUE(end["result"].is_object()) << end.dump();
    const json& result = end["result"];
    EXPECT_EQ(result["right"], expect["result"]["right"]);
    EXPECT_EQ(result["wrong"], expect["result"]["wrong"]);
    EXPECT_EQ(result["missed"], expect["result"]["missed"]);
    EXPECT_NEAR(result["seconds"].get<double>(), expect["result"]["seconds"].get<double>(), kOnsetTolerance);
    EXPECT_GE(result["evenness"].get<double>(), 0);
    EXPECT_LE(result["evenness"].get<double>(), 100);
    EXPECT_TRUE(isDeaf(run.ended)) << "listening stops when the run is done";
    RecordProperty("evenness", std::to_string(result["evenness"].get<double>()));
  }
  std::cout << "listen " << GetParam() << ": expected " << expect.value("expected", json::array()).size() << ", heard "
            << end["heard"].size() << ", wrong " << end["wrong"].size() << ", result " << end["result"].dump()
            << ", wrong times off by at most " << std::lround(worstWrongTime * 1000) << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(Recordings, ListenMode,
                         ::testing::ValuesIn(listentest::recordingNames([](const json&) { return true; })),
                         [](const auto& info) { return listentest::caseName(info.param); });

// How long after a note's onset the app counts it: dumps every 20 ms of
// virtual time while a recording played right runs through.
class ListenLatency : public ::testing::TestWithParam<std::string> {};

// A latency is the clock time of a count less that of the note's onset. Onsets are in seconds from
// the start of listening, the clock in ms: with a start at 2500 and an onset at 1.2 the note
// sounds at 3700, and a count at 3850 gives 150 ms.
TEST_P(ListenLatency, EachNoteCountsOnlyAfterItsOnset) {
  const json& entry = recordingEntry(GetParam());
  ListenAppRun run(entry, waitForAllOf(entry));
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(run.started.is_object() && run.ended.is_object()) << run.errors;
  const double startMs = run.started["time"].get<double>();
  // When each expected note was counted, as the app's clock had it.
  std::vector<double> countedAtMs;
  for (const json& at : run.ended["listening"]["heardAt"]) countedAtMs.push_back(at.get<double>());
  const auto& played = entry["played"];
  // The notes heard, a run up to the first the app missed (HearsTheRecording
  // says which).
  ASSERT_FALSE(countedAtMs.empty());
  std::vector<double> latencies;
  std::ostringstream each;
  // The i-th count is taken to belong to the i-th note played. The suite therefore takes
  // recordings of the right variant alone; a wrong note in between would shift the later pairs.
  for (std::size_t i = 0; i < countedAtMs.size(); ++i) {
    const double onsetMs = startMs + 1000 * played[i]["onset"].get<double>();
    const double latency = countedAtMs[i] - onsetMs;
    EXPECT_GT(latency, 0) << "note " << i << " counted before it was played";
    latencies.push_back(latency);
    each << (i ? " " : "") << std::lround(latency);
  }
  std::sort(latencies.begin(), latencies.end());
  RecordProperty("latency_ms", each.str());
  // With an even number of notes this takes the upper of the two middle ones: of 4 sorted values,
  // the third.
  RecordProperty("median_latency_ms", std::to_string(latencies[latencies.size() / 2]));
  RecordProperty("worst_latency_ms", std::to_string(latencies.back()));
  std::cout << "latency " << GetParam() << " (ms, from the note-on to its count): median "
            << latencies[latencies.size() / 2] << ", worst " << latencies.back() << ": " << each.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Recordings, ListenLatency, ::testing::ValuesIn(listentest::recordingNames([](const json& e) {
                           return e.value("variant", "") == "right" && e.value("sound", "") == "dry";
                         })),
                         [](const auto& info) { return listentest::caseName(info.param); });

// Takes three dumps in script order: while playing, 1 s into the suspend and 3 s after the resume.
// The list of heard notes must have grown before the suspend and stand still between the last two.
TEST(ListenMode, ASuspendStopsTheMicrophoneAndAResumeLeavesItOff) {
  const json& entry = recordingEntry("guitar-right-dry");
  ASSERT_TRUE(entry.is_object());
  ListenAppRun run(entry, std::string("wait 3000\n") + kSnapshot + "event suspend\nwait 1000\n" + kSnapshot +
                              "event resume\nwait 3000\n" + kSnapshot);
  ASSERT_EQ(run.status, 0) << run.errors;
  const json &playing = run.snapshots[0], &suspended = run.snapshots[1], &resumed = run.snapshots[2];
  EXPECT_TRUE(isListening(playing));
  EXPECT_FALSE(playing["listening"]["heard"].empty()) << "four notes came before the suspend";
  // Shows that sound did reach the input before the suspend, so that being deaf afterwards is the
  // suspend's doing.
  EXPECT_GT(playing["audio"]["input"]["levelDb"].get<double>(), -60) << "a note rings";
  EXPECT_TRUE(isDeaf(suspended)) << suspended["listening"].dump() << suspended["audio"]["input"].dump();
  EXPECT_TRUE(isDeaf(resumed)) << resumed["listening"].dump() << resumed["audio"]["input"].dump();
  EXPECT_EQ(resumed["listening"]["heard"], suspended["listening"]["heard"]) << "nothing heard after the resume";
  EXPECT_TRUE(resumed["listening"]["result"].is_null());
}

// The 3 s after the second tap give a microphone left on time to hear more notes, which would make
// the two heard lists differ. A stopped run has no result, unlike a finished one.
TEST(ListenMode, ASecondTapOnButListenStopsListening) {
  const json& entry = recordingEntry("guitar-right-dry");
  ASSERT_TRUE(entry.is_object());
  ListenAppRun run(entry, std::string("wait 3000\n") + kSnapshot + "tap butListen\nwait 3000\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const json& before = run.snapshots[0];
  ASSERT_TRUE(before.is_object());
  EXPECT_TRUE(isListening(before));
  EXPECT_TRUE(isDeaf(run.ended)) << run.ended["listening"].dump() << run.ended["audio"]["input"].dump();
  EXPECT_EQ(run.ended["listening"]["heard"], before["listening"]["heard"]) << "nothing heard after the stop";
  EXPECT_TRUE(run.ended["listening"]["wrong"].empty());
  EXPECT_TRUE(run.ended["listening"]["result"].is_null());
}

// The loop is switched on before listening starts, and the first dump must still show the recorded
// position. After the result the loop steps on by itself, so the last dump shows a new run with
// nothing heard yet.
TEST(ListenMode, WithTheLoopOnADoneRunMovesToTheNextPositionAndListensAgain) {
  const json& entry = recordingEntry("ukulele-right-dry");
  ASSERT_TRUE(entry.is_object());
  // The result shows for a while before the loop moves on.
  ListenAppRun run(entry, waitForAllOf(entry) + "wait 3500\n", "tap butLoop\nwait 100\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.started["listening"]["expected"], entry["expect"]["expected"]) << "the loop waits while listening";
  const auto session = readSessionFile(std::filesystem::path(NIMBREL_RESOURCE_DIR) / "sessions" /
                                       (entry["lesson"].get<std::string>() + ".xml"));
  // The manifest counts positions from 0, as the vector does, so one more is the next. A recording
  // of the lesson's last position fails the check after this line rather than reading past the
  // end.
  const auto position = entry["position"].get<std::size_t>() + 1;
  ASSERT_TRUE(session && position < session->positions.size());
  const auto instrument = storedInstrumentFromCode(entry["instrument"].get<std::string>());
  ASSERT_TRUE(instrument);
  const json& next = run.ended["listening"];
  EXPECT_TRUE(isListening(run.ended)) << next.dump();
  EXPECT_EQ(next["expected"].get<std::vector<int>>(), runOrder(markedNotes(session->positions[position], *instrument)));
  EXPECT_TRUE(next["heard"].empty());
  EXPECT_TRUE(next["wrong"].empty());
  EXPECT_TRUE(next["result"].is_null());
}

TEST(ListenMode, SilenceLeavesTheInputLevelLow) {
  const json& entry = recordingEntry("silence");
  ASSERT_TRUE(entry.is_object());
  ListenAppRun run(entry, waitForAllOf(entry));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(isListening(run.ended));
  EXPECT_LT(run.ended["audio"]["input"]["levelDb"].get<double>(), -60);
}

// Searches depth first, an object before its children, and returns the first match or null. The
// pointer leads into the json passed in, which must outlive it. An object with no name gives a
// null json, which equals no string.
const json* namedIn(const json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o.value("name", json()) == name) return &o;
    if (o.contains("children")) {
      if (const json* found = namedIn(o["children"], name)) return found;
    }
  }
  return nullptr;
}

TEST(ListenMode, AMicrophoneOfDigitalSilenceIsNamedClearOfTheHomeButton) {
  // What a microphone the app may not use delivers: zeros, never a sound.
  testsupport::TempDir wavs;
  const auto silent = wavs / "zeros.wav";
  {
    // The block closes the file, so all of it is written before the app opens it.
    std::ofstream out(silent, std::ios::binary);
    // In 16-bit mono, 6 s at 48000 frames a second are 288000 frames of 2 bytes, 576000 bytes.
    // That is longer than the 4.2 s the script waits, so the app hears zeros the whole time and
    // not the end of the file.
    const std::uint32_t rate = 48000, frames = rate * 6, bytes = frames * 2;
    // Writes the low bytes of the value as they lie in memory, which gives WAV's little-endian
    // fields on a little-endian machine.
    auto put = [&](std::uint32_t value, int size) { out.write(reinterpret_cast<const char*>(&value), size); };
    out << "RIFF";
    put(36 + bytes, 4);
    out << "WAVEfmt ";
    // The format chunk's 16 bytes: PCM, one channel, the rate, bytes per second, bytes per frame,
    // bits per sample.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    out << "data";
    put(bytes, 4);
    out << std::string(bytes, '\0');
  }
  testsupport::TempDir dir;
  // The stream is a temporary and closes at the end of the statement, so the script is complete
  // before the app starts. The dump comes 4.2 s after listening begins, when the warning must have
  // replaced the count.
  std::ofstream(dir / "script.txt") << "wait 300\nopen-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 1200\n"
                                       "tap butListen\nlisten "
                                    << silent.string() << "\nwait 4200\ndump " << (dir / "dump.json").string()
                                    << "\nquit\n";
  const std::string command = "'" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                              "' --script '" + (dir / "script.txt").string() + "' > /dev/null 2>&1";
  // std::system gives a wait status, not the exit code, so the code is read after asking whether
  // the process exited at all.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const json dump = readJsonFile(dir / "dump.json");
  const json* line = namedIn(dump["objects"], "heardText");
  const json* home = namedIn(dump["objects"], "butHome");
  ASSERT_TRUE(line && home);
  EXPECT_EQ((*line)["text"], "The microphone gives no sound: allow Nimbrel to use it");
  EXPECT_EQ((*line)["visible"], true);
  // The dump places an object by its centre.
  const double lineRight = (*line)["x"].get<double>() + (*line)["width"].get<double>() / 2;
  const double homeLeft = (*home)["x"].get<double>() - (*home)["width"].get<double>() / 2;
  EXPECT_LT(lineRight, homeLeft);
}

}  // namespace
}  // namespace nimbrel
