#pragma once
// How the user practises over the backing track: its tempo, the metronome,
// and whether the loop steps by bars of the track instead of by seconds.
// Persisted as one JSON object in its own file of the documents directory,
// beside the settings file, whose keys stay as they are:
//   {"Tempo": 100, "Metronome": false, "LoopBars": false, "BarsPerStep": 2}
#include <nlohmann/json.hpp>

namespace nimbrel {

inline constexpr int kTempoMin = 50;  // percent of the track's own tempo
inline constexpr int kTempoMax = 150;
inline constexpr int kTempoStep = 5;
inline constexpr int kBarsPerStepMin = 1;
inline constexpr int kBarsPerStepMax = 8;

struct PracticeRecord {
  int Tempo = 100;         // percent, kTempoMin to kTempoMax in steps of kTempoStep
  bool Metronome = false;  // a click on every beat over the track
  bool LoopBars = false;   // the loop steps every BarsPerStep bars, not every Loop_value seconds
  int BarsPerStep = 2;     // kBarsPerStepMin to kBarsPerStepMax

  bool operator==(const PracticeRecord&) const = default;
};

// The four keys: Tempo and BarsPerStep numbers, Metronome and LoopBars true/false.
nlohmann::json practiceToJson(const PracticeRecord& practice);

// Reads what a practice file holds. A key that is missing, has a value of the
// wrong type, or a number that is not a whole one inside its range (for
// Tempo also on its 5 % grid) keeps its default; something that is not an
// object gives the defaults.
PracticeRecord practiceFromJson(const nlohmann::json& object);

}  // namespace nimbrel
