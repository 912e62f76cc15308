/*
 * Turns the practice preferences into a JSON object and back. Reading starts from a default record
 * and overwrites a field only when its value passes the checks, so one bad key doesn't cost the
 * others.
 */
#include "app/PracticeRecord.h"

#include <optional>

namespace nimbrel {

namespace {

std::optional<int> wholeNumberIn(const nlohmann::json& object, const char* key, int least, int most) {
  const auto it = object.find(key);
  // The JSON parser stores 100.0 as floating point, so it is refused although its value is whole.
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  // The range is checked as long long, before the cast, so a number too big for int is refused and
  // not wrapped.
  const auto value = it->get<long long>();
  if (value < least || value > most) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

nlohmann::json practiceToJson(const PracticeRecord& p) {
  return {{"Tempo", p.Tempo}, {"Metronome", p.Metronome}, {"LoopBars", p.LoopBars}, {"BarsPerStep", p.BarsPerStep}};
}

PracticeRecord practiceFromJson(const nlohmann::json& object) {
  PracticeRecord p;
  if (!object.is_object()) return p;
  // A tempo of 103 is in range, but 103 % 5 leaves 3, so the default of 100 stays.
  if (const auto tempo = wholeNumberIn(object, "Tempo", kTempoMin, kTempoMax); tempo && *tempo % kTempoStep == 0) {
    p.Tempo = *tempo;
  }
  auto flag = [&object](const char* key, bool& field) {
    if (auto it = object.find(key); it != object.end() && it->is_boolean()) field = it->get<bool>();
  };
  flag("Metronome", p.Metronome);
  flag("LoopBars", p.LoopBars);
  if (const auto bars = wholeNumberIn(object, "BarsPerStep", kBarsPerStepMin, kBarsPerStepMax)) p.BarsPerStep = *bars;
  return p;
}

}  // namespace nimbrel
