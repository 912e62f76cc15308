// The whole app over a documents folder where a FIFO stands in place of one
// of its files. Opening a FIFO without a writer would wait for ever; the app
// takes it for a missing file, goes on, and writes nothing in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "AppFixture.h"
#include "support/BoundedChild.h"

namespace nimbrel {
namespace {

constexpr const char* kUserLesson = "00000000-0000-4000-8000-000000000001";

enum class Reading { Start, Resume, OpenUserLesson };

struct FifoCase {
  const char* label;
  std::string file;  // in the documents folder
  Reading reading;
  bool afterAFirstLaunch = false;
};

void PrintTo(const FifoCase& c, std::ostream* out) { *out << c.label; }

class FifoInDocuments : public ::testing::TestWithParam<FifoCase>, public testsupport::AppFixture {
 protected:
  // What went wrong in the child, or 0.
  int launchAndRead() {
    auto engine = makeEngine();
    auto state = startApp(*engine, options());
    engine->scheduler().advanceBy(300);
    if (GetParam().reading == Reading::Resume) {
      engine->deliver(engine::AppEvent::Resume);
      engine->scheduler().advanceBy(300);
    } else if (GetParam().reading == Reading::OpenUserLesson) {
      state->AppIDCode = kUserLesson;
      state->LessonType = "User";
      state->SelectedInstrument = Instrument::Guitar;
      engine->scenes().gotoScene("jamsession", engine::Transition::none());
      engine->scheduler().advanceBy(300);
      engine->scenes().gotoScene("mainmenu", engine::Transition::none());
      engine->scheduler().advanceBy(300);
    }
    if (engine->scenes().currentName() != "mainmenu") return 10;
    const auto guitar = state->oSQL->getLessonsByInstrument(Instrument::Guitar);
    if (!guitar || guitar->size() != 85u) return 11;
    return 0;
  }
};

TEST_P(FifoInDocuments, CountsAsMissingAndTheAppGoesOn) {
  const FifoCase& c = GetParam();
  std::filesystem::create_directories(documents());
  if (c.afterAFirstLaunch) {
    ASSERT_EQ(testsupport::exitStatusInChild([this] { return launchAndRead(); }), 0);
  }
  const auto fifo = documents() / c.file;
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);

  const auto status = testsupport::exitStatusInChild([this] { return launchAndRead(); });

  ASSERT_TRUE(status.has_value()) << "the app blocked on the FIFO";
  EXPECT_EQ(*status, 0) << "10: not back on the main menu, 11: no lessons";
  EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "a write replaced it";
}

INSTANTIATE_TEST_SUITE_P(
    Files, FifoInDocuments,
    ::testing::Values(FifoCase{"Settings", kSettingsFileName, Reading::Start},
                      FifoCase{"Catalogue", kDatabaseFileName, Reading::Start},
                      FifoCase{"CatalogueJournal", std::string(kDatabaseFileName) + "-journal", Reading::Start, true},
                      FifoCase{"Resume", kResumeFileName, Reading::Resume},
                      FifoCase{"UserLesson", std::string(kUserLesson) + ".xml", Reading::OpenUserLesson}),
    [](const auto& c) { return std::string{c.param.label}; });

}  // namespace
}  // namespace nimbrel
