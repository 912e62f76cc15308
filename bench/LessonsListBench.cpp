// The lessons window's lists built from a catalogue far larger than the
// shipped one: 100,000 rows, nearly all of them guitar lessons, so that one
// list holds almost every row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "catalogue/SqliteInterface.h"
#include "screens/LessonsList.h"
#include "support/TempDir.h"

namespace {

constexpr int kRows = 100000;

// "00000000-0000-4000-8000-0000000000ff" for 255: a distinct identifier per row.
std::string identifierOf(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", static_cast<unsigned>(n), static_cast<unsigned>(n));
  return text;
}

class LargeCatalogue {
 public:
  LargeCatalogue() {
    nimbrel::SqliteInterface::Settings s;
    s.databasePath = [this] { return path_; };
    s.today = [] { return engine::LocalDate{2026, 12, 23}; };
    catalogue_ = std::make_unique<nimbrel::SqliteInterface>(s);
    catalogue_->validateDatabase(path_);
    addRows();
  }
  const nimbrel::SqliteInterface& catalogue() const { return *catalogue_; }

 private:
  // The rows go in out of order, so the query's sort has work to do.
  void addRows() const {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO nimbrellist VALUES (?, 'Guitar', 'User', ?, '12/23/2026')", -1, &insert,
                       nullptr);
    for (int i = 0; i < kRows - 221; ++i) {
      const std::string id = identifierOf(i);
      const std::string description = "Lesson " + std::to_string((i * 7919) % kRows);
      sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, description.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  testsupport::TempDir scratch_;
  std::string path_ = (scratch_ / "NimbrelApp.db").string();
  std::unique_ptr<nimbrel::SqliteInterface> catalogue_;
};

const LargeCatalogue& largeCatalogue() {
  static const LargeCatalogue built;
  return built;
}

void ListsOfAll(benchmark::State& state) {
  const auto builder = nimbrel::newLessonList(largeCatalogue().catalogue());
  for (auto _ : state) {
    auto set = builder->MyLessonsByInstrument(nimbrel::Instrument::Main);
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(ListsOfAll)->Unit(benchmark::kMillisecond);

void ListOfGuitar(benchmark::State& state) {
  const auto builder = nimbrel::newLessonList(largeCatalogue().catalogue());
  for (auto _ : state) {
    auto set = builder->MyLessonsByInstrument(nimbrel::Instrument::Guitar);
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(ListOfGuitar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
