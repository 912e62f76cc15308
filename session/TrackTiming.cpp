/*
 * Reads a backing track's timing from the JSON beside it and compares a decoded length with that
 * timing. The lookup goes from path to text to parsed object to four checked numbers, and the
 * first step that fails ends it, so a caller gets a complete timing or nothing.
 */
#include "session/TrackTiming.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/files/FileIO.h"

namespace nimbrel {

namespace {

// A timing file holds four numbers; anything much larger is not one.
constexpr std::size_t kMaxTimingBytes = 4 * 1024;

std::optional<double> numberAt(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  const double value = it->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A number written as a fraction is refused even when whole: 4 reads, 4.0 does not. The range is
// checked before the cast, which could otherwise change the value.
std::optional<int> wholeNumberAt(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<long long>();
  if (value < 0 || value > 1'000'000) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

// At 90 bpm, 8 bars of 4 beats last 21.333 s, so 21.337 fits and 21.340 does not.
bool timingFitsLength(const TrackTiming& timing, double decodedSeconds) {
  return std::fabs(decodedSeconds - timing.loopSeconds()) <= kTrackLengthToleranceSeconds;
}

std::optional<TrackTiming> trackTimingFor(const engine::Files& files, const std::string& trackFile) {
  const std::string stem = std::filesystem::path(trackFile).stem().string();
  if (stem.empty()) return std::nullopt;
  const auto path = files.resourcePath("audio/" + stem + ".json");
  if (!path) return std::nullopt;
  const auto text = engine::readWholeFile(*path, kMaxTimingBytes);
  if (!text) return std::nullopt;
  // With false as the last argument, malformed text gives a discarded value instead of an
  // exception, and the object test turns it away.
  const auto object = nlohmann::json::parse(*text, nullptr, false);
  if (!object.is_object()) return std::nullopt;

  const auto bpm = numberAt(object, "bpm");
  const auto beatsPerBar = wholeNumberAt(object, "beatsPerBar");
  const auto bars = wholeNumberAt(object, "bars");
  const auto firstDownbeat = numberAt(object, "firstDownbeatSeconds");
  if (!bpm || !beatsPerBar || !bars || !firstDownbeat) return std::nullopt;
  // Tempo is checked before barSeconds() divides by it below.
  if (*bpm < kTrackBpmMin || *bpm > kTrackBpmMax) return std::nullopt;
  if (*beatsPerBar < 1 || *beatsPerBar > kTrackBeatsPerBarMax || *bars < 1) return std::nullopt;
  const TrackTiming timing{
      .bpm = *bpm, .beatsPerBar = *beatsPerBar, .bars = *bars, .firstDownbeatSeconds = *firstDownbeat};
  if (timing.firstDownbeatSeconds < 0 || timing.firstDownbeatSeconds >= timing.barSeconds()) return std::nullopt;
  return timing;
}

}  // namespace nimbrel
