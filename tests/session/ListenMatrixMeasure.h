#pragma once
// What the app made of one recording of the listen matrix, against what its
// manifest entry says it should have: whether the run was heard whole, the
// notes heard, the wrong notes matched to the ones inserted, the missed
// notes, and how long after its onset each note counted.
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace listentest {

// A reported wrong note stands for an inserted one of its pitch whose onset
// lies this near its time.
inline constexpr double kWrongTimeTolerance = 0.15;
// Notes from this fundamental up are told apart from the low ones.
inline constexpr double kLowNoteHz = 100.0;
// The most notes listen mode passes as missed to follow the player.
inline constexpr std::size_t kMostSkipped = 2;

struct MatrixMeasure {
  bool heardWhole = false;  // the dump has a result
  int heard = 0;            // notes heard right, in the order the manifest has them
  int expected = 0;         // notes the manifest says are heard right
  int wrongInserted = 0;
  int wrongReported = 0;       // inserted wrong notes the app reported
  int rightReportedWrong = 0;  // reported wrong notes that match none inserted
  int missed = 0;
  int missedExpected = 0;
  // From the onset of the note that made each note count to the count, ms,
  // split at kLowNoteHz; negative when a note counted before it was played.
  std::vector<double> latencyHighMs;
  std::vector<double> latencyLowMs;

  std::vector<double> allLatenciesMs() const;
};

// `started` is the dump taken right after `listen`, `ended` the last one.
MatrixMeasure measureListening(const nlohmann::json& entry, const nlohmann::json& started, const nlohmann::json& ended);

// Nothing for no values.
std::optional<double> median(std::vector<double> values);

// One line of the matrix's results: the entry's case and the measure.
nlohmann::json matrixLine(const nlohmann::json& entry, const MatrixMeasure& measure);

}  // namespace listentest
