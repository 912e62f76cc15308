// Catalogue preparation at start-up and the query behind every lessons window.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "catalogue/SqliteInterface.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The path is captured by value, so the callback stays usable after the caller's string is gone.
// The fixed day keeps the date the same from run to run.
nimbrel::SqliteInterface catalogueAt(const std::string& path) {
  nimbrel::SqliteInterface::Settings s;
  s.databasePath = [path] { return path; };
  s.today = [] { return engine::LocalDate{2026, 12, 23}; };
  return nimbrel::SqliteInterface(s);
}

void FirstLaunch(benchmark::State& state) {
  const testsupport::TempDir scratch;
  const std::string path = (scratch / "NimbrelApp.db").string();
  const auto catalogue = catalogueAt(path);
  for (auto _ : state) {
    state.PauseTiming();
    // Puts every iteration back to having no database file, with the clock stopped. On the first
    // pass there is nothing to delete, and remove just returns false.
    fs::remove(path);
    state.ResumeTiming();
    benchmark::DoNotOptimize(catalogue.validateDatabase(path));
  }
}
BENCHMARK(FirstLaunch)->Unit(benchmark::kMillisecond);

void LaterLaunch(benchmark::State& state) {
  const testsupport::TempDir scratch;
  const std::string path = (scratch / "NimbrelApp.db").string();
  const auto catalogue = catalogueAt(path);
  // This untimed call prepares the file, so the loop times only the validation of a database that
  // is already there.
  catalogue.validateDatabase(path);
  for (auto _ : state) benchmark::DoNotOptimize(catalogue.validateDatabase(path));
}
BENCHMARK(LaterLaunch)->Unit(benchmark::kMicrosecond);

void AllLessons(benchmark::State& state) {
  const testsupport::TempDir scratch;
  const std::string path = (scratch / "NimbrelApp.db").string();
  const auto catalogue = catalogueAt(path);
  // The query needs a prepared database, and preparing it here keeps that cost out of the timing.
  catalogue.validateDatabase(path);
  for (auto _ : state) {
    auto rows = catalogue.getLessonsByInstrument(nimbrel::Instrument::Main);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(AllLessons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
