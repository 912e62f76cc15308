// Listen mode over the player matrix: recordings of positions played as
// people play them (tools/listen-recordings/make_player_recordings.py), each
// heard by the headless app as ListenModeTest runs it, with the backing
// track or the metronome started first where the recording has them in its
// microphone. Each recording's measure goes to a line of its own in
// NIMBREL_LISTEN_MATRIX_RESULTS_DIR, which tools/listen-recordings/
// listen_matrix_table.py turns into a table by way of playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "ListenAppRun.h"
#include "ListenMatrixMeasure.h"
#include "ListenRecordings.h"

namespace nimbrel {
namespace {

using listentest::ListenAppRun;
using listentest::recordingEntry;
using nlohmann::json;

// Written whole under a temporary name, so that the table never reads half a line.
void writeLine(const std::string& name, const json& line) {
  const std::filesystem::path folder = NIMBREL_LISTEN_MATRIX_RESULTS_DIR;
  std::filesystem::create_directories(folder);
  const auto part = folder / (name + ".json.part");
  std::ofstream(part) << line.dump() << "\n";
  std::filesystem::rename(part, folder / (name + ".json"));
}

std::vector<int> midisOf(const json& notes) {
  std::vector<int> midis;
  for (const auto& note : notes) midis.push_back(note.value("midi", -1));
  return midis;
}

class ListenMatrix : public ::testing::TestWithParam<std::string> {};

TEST_P(ListenMatrix, HearsTheRunAsPlayed) {
  const json& entry = recordingEntry(GetParam());
  ASSERT_TRUE(entry.is_object());
  const json& expect = entry["expect"];
  ListenAppRun run(entry, listentest::waitForAllOf(entry), entry["first"].get<std::string>());
  const auto measure = listentest::measureListening(entry, run.started, run.ended);
  const json line = listentest::matrixLine(entry, measure);
  writeLine(GetParam(), line);
  std::cout << line.dump() << "\n";
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(run.started.is_object() && run.ended.is_object()) << run.errors;
  EXPECT_EQ(run.started["listening"]["expected"], expect["expected"]);

  const json& end = run.ended["listening"];
  const std::string played = entry["group"].get<std::string>() + " (" + entry["name"].get<std::string>() + ")";
  EXPECT_TRUE(end["result"].is_object()) << played << ": the run was not heard whole; heard " << end["heard"].dump()
                                         << " of " << expect["expected"].dump();
  EXPECT_EQ(end["heard"], expect["heard"]) << played;
  // Every inserted wrong note reported near its onset, and no other.
  EXPECT_EQ(midisOf(end["wrong"]), midisOf(expect["wrong"])) << played << ": " << end["wrong"].dump();
  EXPECT_EQ(measure.rightReportedWrong, 0) << played << ": " << end["wrong"].dump();
  EXPECT_EQ(measure.wrongReported, measure.wrongInserted) << played << ": " << end["wrong"].dump();
  EXPECT_EQ(end["missed"], expect["missed"]) << played;
  if (entry["group"] == "skipped note") EXPECT_EQ(end["missed"].size(), 1u) << played << ": the note left out";
  if (end["result"].is_object() && expect["result"].is_object()) {
    EXPECT_EQ(end["result"]["right"], expect["result"]["right"]);
    EXPECT_EQ(end["result"]["wrong"], expect["result"]["wrong"]);
    EXPECT_EQ(end["result"]["missed"], expect["result"]["missed"]);
  }
  // A note counts only once it is played: one counted sooner was a note
  // still ringing from before, or another one.
  const auto latencies = measure.allLatenciesMs();
  const auto early = std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms <= 0; });
  EXPECT_EQ(early, 0) << played << ": " << line["latencyHighMs"].dump() << " " << line["latencyLowMs"].dump();
}

INSTANTIATE_TEST_SUITE_P(Played, ListenMatrix,
                         ::testing::ValuesIn(listentest::recordingNames([](const json&) { return true; })),
                         [](const auto& info) { return listentest::caseName(info.param); });

}  // namespace
}  // namespace nimbrel
