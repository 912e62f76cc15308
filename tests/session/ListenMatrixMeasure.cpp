/*
 * Scores one listening run against its manifest entry and flattens the score into one JSON object.
 * measureListening takes what the app reported from the final dump and the start time from the
 * first, pairs the notes with the entry's expectations and collects counts and latencies;
 * matrixLine adds the medians and the entry's settings. The dumps are read through helpers that
 * yield empty values when a part is missing, so a run without a usable dump scores zero heard. The
 * entry gets no such checks and must hold the keys used here.
 */
#include "ListenMatrixMeasure.h"

#include <algorithm>
#include <cmath>

namespace listentest {

namespace {

// Equal temperament from A4, note 69 at 440 Hz: twelve semitones halve or double, so 57 gives 220.
double hzOfMidi(int midi) { return 440.0 * std::exp2((midi - 69) / 12.0); }

// Returns a reference into `dump`, which must outlive it; `none` is static so that the fallback
// can be returned the same way. A discarded dump is not an object and ends up there too.
const nlohmann::json& listeningOf(const nlohmann::json& dump) {
  static const nlohmann::json none = nlohmann::json::object();
  if (!dump.is_object() || !dump.contains("listening") || !dump["listening"].is_object()) return none;
  return dump["listening"];
}

// Both branches are const lvalues of the same type, so the array is referred to and not copied.
const nlohmann::json& arrayAt(const nlohmann::json& object, const char* key) {
  static const nlohmann::json none = nlohmann::json::array();
  return object.is_object() && object.contains(key) && object[key].is_array() ? object[key] : none;
}

// One decimal: 123.456 becomes 123.5. No value becomes JSON null, which keeps "not measured" apart
// from 0.
nlohmann::json rounded(std::optional<double> value) {
  if (!value) return nullptr;
  return std::round(*value * 10) / 10;
}

nlohmann::json roundedAll(const std::vector<double>& values) {
  nlohmann::json out = nlohmann::json::array();
  for (double v : values) out.push_back(std::round(v * 10) / 10);
  return out;
}

}  // namespace

std::vector<double> MatrixMeasure::allLatenciesMs() const {
  std::vector<double> all = latencyHighMs;
  all.insert(all.end(), latencyLowMs.begin(), latencyLowMs.end());
  return all;
}

// Takes its argument by value because it sorts it. An even count averages the middle two: 10, 20,
// 40, 80 gives 30.
std::optional<double> median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

MatrixMeasure measureListening(const nlohmann::json& entry, const nlohmann::json& started,
                               const nlohmann::json& ended) {
  const nlohmann::json& expect = entry["expect"];
  const nlohmann::json& end = listeningOf(ended);
  MatrixMeasure m;
  m.heardWhole = end.contains("result") && end["result"].is_object();
  m.expected = static_cast<int>(expect["heard"].size());
  m.wrongInserted = static_cast<int>(expect["wrong"].size());
  // Missed notes are only counted, the app's here and the manifest's below; they are not paired
  // up.
  m.missed = static_cast<int>(arrayAt(end, "missed").size());
  m.missedExpected = static_cast<int>(expect["missed"].size());

  // The notes heard as expected, in order: the run may pass a note it
  // missed, so each heard note is matched to the next expected one of its
  // pitch a skip or two along.
  const nlohmann::json& heard = arrayAt(end, "heard");
  const nlohmann::json& heardAt = arrayAt(end, "heardAt");
  const nlohmann::json& want = expect["heard"];
  // Without a start time the notes are still matched and counted, but no latency is recorded.
  const bool timed = started.is_object() && started.contains("time") && started["time"].is_number();
  const double startMs = timed ? started["time"].get<double>() : 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < heard.size() && next < want.size(); ++i) {
    std::size_t j = next;
    while (j < want.size() && j <= next + kMostSkipped && heard[i] != want[j]) ++j;
    // A note with no partner in reach leaves `next` alone, so a stray uses up no expected note.
    // With 60, 62, 64 wanted and 60, 64 heard, 64 pairs with the third and 62 is passed over for
    // good.
    if (j >= want.size() || heard[i] != want[j]) continue;
    next = j + 1;
    ++m.heard;
    if (!timed || i >= heardAt.size() || !heardAt[i].is_number()) continue;
    // `heardAt` and the start are in milliseconds, the onsets in seconds from the start. Started
    // at 5000 with an onset of 1.5, a note heard at 6620 has a latency of 120.
    const double latency = heardAt[i].get<double>() - (startMs + 1000 * expect["heardOnsets"][j].get<double>());
    (hzOfMidi(heard[i].get<int>()) >= kLowNoteHz ? m.latencyHighMs : m.latencyLowMs).push_back(latency);
  }

  // Each reported wrong note against the inserted ones, each of those used once.
  std::vector<bool> matched(expect["wrong"].size(), false);
  for (const auto& reported : arrayAt(end, "wrong")) {
    bool found = false;
    for (std::size_t i = 0; i < matched.size() && !found; ++i) {
      const auto& inserted = expect["wrong"][i];
      // The defaults, here and for the time below, keep a report lacking either field from
      // matching.
      if (matched[i] || reported.value("midi", -1) != inserted["midi"].get<int>()) continue;
      if (std::fabs(reported.value("time", -1e9) - inserted["time"].get<double>()) > kWrongTimeTolerance) continue;
      // Takes the first inserted note that fits, not the nearest. A second report of a note
      // inserted once finds it used and counts as a right note reported wrong.
      matched[i] = found = true;
    }
    if (found) {
      ++m.wrongReported;
    } else {
      ++m.rightReportedWrong;
    }
  }
  return m;
}

nlohmann::json matrixLine(const nlohmann::json& entry, const MatrixMeasure& m) {
  // nlohmann reads a list of pairs that each begin with a string as an object, so each row must
  // keep that shape or the whole line turns into an array.
  nlohmann::json line = {
      {"name", entry["name"]},
      {"group", entry["group"]},
      {"instrument", entry["instrument"]},
      {"timbre", entry["timbre"]},
      {"program", entry["program"]},
      {"soundfont", entry["soundfont"]},
      {"style", entry["style"]},
      {"slurs", entry["slurs"]},
      {"tempo", entry["tempo"]},
      {"peakDb", entry["peakDb"]},
      {"intonation", entry["intonation"]["kind"]},
      {"playback", entry["playback"]["kind"]},
      {"playbackUnderDb", entry["playback"]["underDb"]},
      {"playbackDelayMs", entry["playback"]["delayMs"]},
      {"seed", entry["seed"]},
      {"heardWhole", m.heardWhole},
      {"heard", m.heard},
      {"expected", m.expected},
      {"wrongReported", m.wrongReported},
      {"wrongInserted", m.wrongInserted},
      {"rightReportedWrong", m.rightReportedWrong},
      {"missed", m.missed},
      {"missedExpected", m.missedExpected},
      {"medianLatencyMs", rounded(median(m.allLatenciesMs()))},
      {"medianLatencyHighMs", rounded(median(m.latencyHighMs))},
      {"medianLatencyLowMs", rounded(median(m.latencyLowMs))},
      {"latencyHighMs", roundedAll(m.latencyHighMs)},
      {"latencyLowMs", roundedAll(m.latencyLowMs)},
  };
  return line;
}

}  // namespace listentest
