#pragma once
// What listen mode heard on the position on screen.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace nimbrel {

struct WrongNote {
  int midi = 0;
  double seconds = 0;  // from the run's start to the note's onset
};

struct ListenResult {
  int right = 0;       // expected notes heard
  int wrong = 0;       // wrong notes heard on the way
  double seconds = 0;  // from the first right note to the last
  int evenness = 0;    // 100 when every step between right notes took as long
  int missed = 0;      // expected notes passed over: the player went on past them
  bool operator==(const ListenResult&) const = default;
};

struct ListeningRecord {
  bool active = false;
  std::vector<int> expected;      // MIDI notes in the order they are to be played
  std::vector<int> heard;         // the expected ones heard so far
  std::vector<double> heardAtMs;  // the engine time each of them was counted
  std::vector<WrongNote> wrong;
  std::vector<int> missed;             // the expected ones passed over, in order
  std::optional<ListenResult> result;  // once every expected note is heard
};

// {"active", "expected", "heard", "heardAt" (ms), "wrong": [{"midi", "time"}],
// "missed", "result": null or {"right", "wrong", "missed", "seconds", "evenness"}}
nlohmann::json listeningToJson(const ListeningRecord& listening);

}  // namespace nimbrel
