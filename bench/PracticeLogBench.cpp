// The practice record's queries over a record of 100,000 position visits:
// what the lessons window asks when it opens (goal: under 20 ms), what the
// progress screen asks, and its CSV export, a page a frame (goal: a frame's
// page well under the 16.7 ms of a frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/CalendarDays.h"
#include "app/PracticeExport.h"
#include "app/PracticeLog.h"
#include "engine/time/Scheduler.h"

namespace {

constexpr int kVisits = 100000;
constexpr int kLessons = 221;

// A practice record in a temporary folder, filled once on construction and deleted with the
// fixture. The process id in the folder's name keeps simultaneous runs apart.
struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<nimbrel::PracticeLog> log;

  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("nimbrel-practice-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    log = nimbrel::PracticeLog::open(folder / nimbrel::kPracticeLogFileName).log;
    // A fixed seed, so each run draws the same sequence and queries a comparable record.
    std::mt19937 random(7);
    const long firstDay = *nimbrel::dayNumber("2025-12-24");
    // Visits of ten positions, a year of days.
    for (int done = 0; done < kVisits;) {
      const std::string lesson = "lesson-" + std::to_string(random() % kLessons);
      const auto instrument = random() % 2 ? nimbrel::Instrument::Guitar : nimbrel::Instrument::Bass4;
      // Offsets run from 0 to 364, so the days span 2025-12-24 to 2026-12-23, the day before the
      // one the streak is asked for.
      const std::string day = nimbrel::dayText(firstDay + static_cast<long>(random() % 365));
      const auto visit = log->beginVisit(lesson, instrument, day + "T10:00:00");
      std::vector<nimbrel::PositionVisit> positions;
      for (int p = 1; p <= 10 && done < kVisits; ++p, ++done) {
        nimbrel::PositionVisit shown{
            .position = p, .seconds = 30.0 + random() % 90, .started = day + "T10:00:00", .plays = 0, .listens = {}};
        // About one position in four gets a listening result, its second number varying from 0 to
        // 3.
        if (random() % 4 == 0) shown.listens.push_back({15, static_cast<int>(random() % 4), 9, 80});
        positions.push_back(shown);
      }
      log->addPositions(*visit, positions, day + "T10:10:00");
    }
  }
  ~Fixture() {
    // The log is released before its folder is deleted. The error code overload keeps a failed
    // deletion from throwing out of the destructor.
    log.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Fixture& fixture() {
  // Built on the first call and shared by the benchmarks here. Each one fetches it before its
  // loop, so filling the record is not timed.
  static Fixture made;
  return made;
}

void LessonsWindowQuery(benchmark::State& state) {
  auto& log = *fixture().log;
  for (auto _ : state) benchmark::DoNotOptimize(log.lessons());
}
BENCHMARK(LessonsWindowQuery)->Unit(benchmark::kMillisecond);

void ThirtyDaysOfMinutes(benchmark::State& state) {
  auto& log = *fixture().log;
  for (auto _ : state) benchmark::DoNotOptimize(log.minutesPerDay("2026-11-25", "2026-12-24"));
}
BENCHMARK(ThirtyDaysOfMinutes)->Unit(benchmark::kMillisecond);

void Streak(benchmark::State& state) {
  auto& log = *fixture().log;
  for (auto _ : state) benchmark::DoNotOptimize(log.streak("2026-12-24"));
}
BENCHMARK(Streak)->Unit(benchmark::kMillisecond);

void MostPractisedAndWeakest(benchmark::State& state) {
  auto& log = *fixture().log;
  for (auto _ : state) {
    // One iteration covers both queries, so the reported time is their sum.
    benchmark::DoNotOptimize(log.mostPractised(5));
    benchmark::DoNotOptimize(log.weakest(5));
  }
}
BENCHMARK(MostPractisedAndWeakest)->Unit(benchmark::kMillisecond);

nimbrel::LessonDescriptions lessonNames() {
  nimbrel::LessonDescriptions names;
  for (int lesson = 0; lesson < kLessons; ++lesson) names["lesson-" + std::to_string(lesson)] = "C Major Pentatonic";
  return names;
}

// The record's part of a frame of the export: a page of rows read.
void ReadOneExportPage(benchmark::State& state) {
  auto& log = *fixture().log;
  const int rows = nimbrel::ExportPacing{}.rowsPerFrame;
  long long after = 0;
  for (auto _ : state) {
    const auto page = log.visitsAfter(after, rows);
    after = page && static_cast<int>(page->size()) == rows ? page->back().id : 0;
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(ReadOneExportPage)->Unit(benchmark::kMillisecond);

// One frame of the export: a page of rows read, made CSV text and written.
void ExportOneFrame(benchmark::State& state) {
  auto& made = fixture();
  const auto names = lessonNames();
  engine::Scheduler clock;
  clock.advanceBy(0);
  std::unique_ptr<nimbrel::PracticeExport> job;
  for (auto _ : state) {
    if (!job || !job->running()) {
      state.PauseTiming();
      job.reset();
      job = std::make_unique<nimbrel::PracticeExport>(clock, *made.log, made.folder / "NimbrelPractice.csv", names,
                                                      nimbrel::PracticeExport::Listener{});
      job->start();
      state.ResumeTiming();
    }
    clock.advanceBy(1000.0 / engine::kFramesPerSecond);
  }
  state.counters["rowsPerFrame"] = nimbrel::ExportPacing{}.rowsPerFrame;
}
BENCHMARK(ExportOneFrame)->Unit(benchmark::kMillisecond);

// The whole record, every frame run at once: the export's cost in all.
void ExportWholeRecord(benchmark::State& state) {
  auto& made = fixture();
  const auto names = lessonNames();
  engine::Scheduler clock;
  clock.advanceBy(0);
  for (auto _ : state) {
    nimbrel::PracticeExport job(clock, *made.log, made.folder / "NimbrelPractice.csv", names, {});
    job.start();
    while (job.running()) clock.advanceBy(1000.0 / engine::kFramesPerSecond);
  }
  state.counters["rows"] = kVisits;
}
BENCHMARK(ExportWholeRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
