// Catalogue preparation at start-up and the query behind every lessons window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "catalogue/SqliteInterface.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
  Scratch() : dir(fs::temp_directory_path() / ("nimbrel-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  fs::path dir;
};

nimbrel::SqliteInterface catalogueAt(const std::string& path) {
  nimbrel::SqliteInterface::Settings s;
  s.databasePath = [path] { return path; };
  s.today = [] { return engine::LocalDate{2026, 12, 23}; };
  return nimbrel::SqliteInterface(s);
}

void FirstLaunch(benchmark::State& state) {
  Scratch scratch;
  const std::string path = (scratch.dir / "NimbrelApp.db").string();
  const auto catalogue = catalogueAt(path);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
    benchmark::DoNotOptimize(catalogue.validateDatabase(path));
  }
}
BENCHMARK(FirstLaunch)->Unit(benchmark::kMillisecond);

void LaterLaunch(benchmark::State& state) {
  Scratch scratch;
  const std::string path = (scratch.dir / "NimbrelApp.db").string();
  const auto catalogue = catalogueAt(path);
  catalogue.validateDatabase(path);
  for (auto _ : state) benchmark::DoNotOptimize(catalogue.validateDatabase(path));
}
BENCHMARK(LaterLaunch)->Unit(benchmark::kMicrosecond);

void AllLessons(benchmark::State& state) {
  Scratch scratch;
  const std::string path = (scratch.dir / "NimbrelApp.db").string();
  const auto catalogue = catalogueAt(path);
  catalogue.validateDatabase(path);
  for (auto _ : state) {
    auto rows = catalogue.getLessonsByInstrument(nimbrel::Instrument::Main);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(AllLessons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
