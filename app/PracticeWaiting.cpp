/*
 * Keeps practice rows that are not yet in the record as JSON in a file beside it, and reads them
 * back. Saving takes the visits with something still to write, and removes the file when there are
 * none. Loading checks types and ranges value by value, since the file may hold anything, and
 * marks what it accepts as coming from an earlier run. The writing flag saved with the list comes
 * back on those visits as mayBeWritten.
 */
#include "app/PracticeWaiting.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/PracticeBounds.h"
#include "engine/files/FileIO.h"

namespace nimbrel {

namespace {

namespace bounds = practice_bounds;
using nlohmann::json;

// Far more than the waiting rows can take.
constexpr std::size_t kMaxWaitingFileBytes = 16 * 1024 * 1024;

// A visit with no positions left to write still counts while it has no row in the record or its
// end is not written.
bool needsWriting(const WaitingVisit& visit) { return !visit.row || !visit.endedWritten || !visit.positions.empty(); }

// A run is four bare numbers that positionFrom() reads by place, so the order must stay the same
// on both sides. row is left out while the visit has none, and visitFrom() takes its absence to
// mean that.
json toJson(const WaitingVisit& visit) {
  json positions = json::array();
  for (const PositionVisit& shown : visit.positions) {
    json listens = json::array();
    for (const ListenResult& result : shown.listens)
      listens.push_back({result.right, result.wrong, result.seconds, result.evenness});
    positions.push_back({{"position", shown.position},
                         {"seconds", shown.seconds},
                         {"started", shown.started},
                         {"plays", shown.plays},
                         {"listens", listens}});
  }
  json out{{"lesson", visit.lesson},
           {"instrument", std::string(codeOf(visit.instrument))},
           {"started", visit.started},
           {"ended", visit.ended},
           {"positions", positions}};
  if (visit.row) out["row"] = *visit.row;
  return out;
}

// The range is tested on the double before the cast, since casting a value that does not fit an
// integer type is undefined. A fraction is cut off, not refused: 3.7 read as an int gives 3.
template <typename T>
std::optional<T> numberIn(const json& value, T low, T high) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || number < static_cast<double>(low) || number > static_cast<double>(high))
    return std::nullopt;
  return static_cast<T>(number);
}

std::optional<std::string> textOf(const json& value) {
  if (!value.is_string() || value.get_ref<const std::string&>().size() > 200) return std::nullopt;
  return value.get<std::string>();
}

std::optional<PositionVisit> positionFrom(const json& row) {
  if (!row.is_object()) return std::nullopt;
  PositionVisit shown;
  // A missing key reads as null, which the checks refuse; only listens may be missing, which means
  // no runs. One bad value or one bad run drops the whole position.
  const auto position = numberIn<int>(row.value("position", json()), 1, bounds::kPosition);
  const auto seconds = numberIn<double>(row.value("seconds", json()), 0, bounds::kPositionSeconds);
  const auto started = textOf(row.value("started", json()));
  const auto plays = numberIn<int>(row.value("plays", json()), 0, bounds::kCount);
  const json listens = row.value("listens", json::array());
  if (!position || !seconds || !started || !plays || !listens.is_array() || listens.size() > bounds::kCount)
    return std::nullopt;
  shown.position = *position;
  shown.seconds = *seconds;
  shown.started = *started;
  shown.plays = *plays;
  for (const json& result : listens) {
    if (!result.is_array() || result.size() != 4) return std::nullopt;
    const auto right = numberIn<int>(result[0], 0, bounds::kCount);
    const auto wrong = numberIn<int>(result[1], 0, bounds::kCount);
    const auto runSeconds = numberIn<double>(result[2], 0, bounds::kPositionSeconds);
    const auto evenness = numberIn<int>(result[3], 0, bounds::kEvenness);
    if (!right || !wrong || !runSeconds || !evenness) return std::nullopt;
    shown.listens.push_back({*right, *wrong, *runSeconds, *evenness});
  }
  return shown;
}

std::optional<WaitingVisit> visitFrom(const json& item) {
  if (!item.is_object()) return std::nullopt;
  const auto lesson = textOf(item.value("lesson", json()));
  const auto code = textOf(item.value("instrument", json()));
  const auto instrument = code ? storedInstrumentFromCode(*code) : std::nullopt;
  const auto started = textOf(item.value("started", json()));
  const auto ended = textOf(item.value("ended", json()));
  const json positions = item.value("positions", json::array());
  if (!lesson || !instrument || !started || !ended || !positions.is_array()) return std::nullopt;
  WaitingVisit visit{.lesson = *lesson, .instrument = *instrument, .started = *started, .ended = *ended};
  visit.fromEarlierRun = true;
  if (item.contains("row")) {
    // numberIn() goes through a double, which holds whole numbers exactly up to 2^53. A bad row
    // number drops the visit, which would otherwise pass for one not yet in the record.
    const auto row = numberIn<long long>(item["row"], 1, 1LL << 53);
    if (!row) return std::nullopt;
    visit.row = *row;
  }
  for (const json& row : positions) {
    if (auto shown = positionFrom(row)) visit.positions.push_back(std::move(*shown));
  }
  return visit;
}

}  // namespace

std::filesystem::path waitingFileOf(const std::filesystem::path& record) {
  std::filesystem::path file = record;
  // += adds to the file name itself, so practice.db becomes practice.db.waiting in the same
  // folder.
  file += ".waiting";
  return file;
}

bool saveWaiting(const std::filesystem::path& record, const std::map<long long, WaitingVisit>& visits,
                 WaitingState state) {
  json list = json::array();
  for (const auto& [key, visit] : visits) {
    if (needsWriting(visit)) list.push_back(toJson(visit));
  }
  const auto file = waitingFileOf(record);
  // The file is the app's own, in the documents folder: a link planted at
  // its name goes rather than being written through.
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) engine::deleteFile(file);
  if (list.empty()) return engine::fileKindAt(file) == engine::FileKind::Missing || engine::deleteFile(file);
  const json saved{{"visits", list}, {"writing", state == WaitingState::Writing}};
  return engine::writeFileAtomic(file, saved.dump(), {}, engine::AfterAPowerCut::NewNameStays);
}

std::vector<WaitingVisit> loadWaiting(const std::filesystem::path& record) {
  std::vector<WaitingVisit> visits;
  const auto text = engine::readWholeFile(waitingFileOf(record), kMaxWaitingFileBytes);
  if (!text) return visits;
  // With exceptions off, damaged text gives a discarded value, which is not an object and so ends
  // in the empty list.
  const json parsed = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object() || !parsed.contains("visits") || !parsed["visits"].is_array()) return visits;
  const bool writing = parsed.value("writing", json(false)) == json(true);
  int rows = 0;
  for (const json& item : parsed["visits"]) {
    auto visit = visitFrom(item);
    if (!visit) continue;
    visit->mayBeWritten = writing;
    // The total includes the visit at hand, so the one that passes the limit is dropped whole,
    // with those after it. Were the limit 10, visits of 6, 3 and 2 positions would load as the
    // first two, since the third makes 11.
    rows += static_cast<int>(visit->positions.size());
    if (rows > bounds::kWaitingRows) break;
    visits.push_back(std::move(*visit));
  }
  return visits;
}

}  // namespace nimbrel
