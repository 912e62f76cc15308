// Writes that the app goes on without when they fail (the first-launch
// settings, the catalogue, the settings window's Save, the resume record at
// suspend and exit): in debug mode each failure is a console line naming the
// file, and the app carries on as if the write had worked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

#include "AppFixture.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;

enum class Documents { RegularFile, ReadOnly };
enum class Step { StartUp, SettingsSave, Suspend, Exit };

struct FailedWrite {
  const char* label;
  Step step;
  // The console line the step writes; {docs} stands for the documents
  // folder, {db} for the catalogue the run uses instead of the one there.
  std::string line;
};

void PrintTo(const FailedWrite& c, std::ostream* out) { *out << c.label; }
void PrintTo(Documents kind, std::ostream* out) {
  *out << (kind == Documents::RegularFile ? "documents a file" : "documents read-only");
}

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

// Sets an environment variable for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class UnwritableDocuments : public ::testing::Test, public testsupport::AppFixture {
 protected:
  // False when this user may write into any folder whatever its permissions.
  bool makeUnwritable(Documents kind) {
    if (kind == Documents::RegularFile) {
      std::ofstream(documents()) << "not a folder";
      return true;
    }
    fs::create_directory(documents());
    fs::permissions(documents(), fs::perms::owner_read | fs::perms::owner_exec);
    return !std::ofstream(documents() / "probe");
  }
  void start(bool debug) {
    engine = makeEngine();
    auto opts = options();
    opts.DebugMode = debug;
    opts.isFreeEdition = false;
    state = startApp(*engine, opts).get();
    wait(300);
  }
  void wait(double ms) { engine->scheduler().advanceBy(ms); }
  void tap(const std::string& name) {
    std::optional<engine::Point> p = engine->widgetHost()->centreOf(name);
    if (!p) {
      const auto object = engine->stage().findVisible(name);
      ASSERT_TRUE(object) << name << " is not on the screen";
      p = object->worldCentre();
    }
    engine->touchBegan(*p);
    engine->touchEnded(*p);
    wait(50);
  }
  void practise() {
    state->AppIDCode = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
    state->LessonType = "System";
    state->SelectedInstrument = Instrument::Guitar;
    engine->scenes().gotoScene("jamsession", engine::Transition::none());
    wait(300);
  }
  // What the user does for the step, on the practice screen.
  void take(Step step) {
    switch (step) {
      case Step::StartUp: break;
      case Step::SettingsSave:
        tap("butSet");
        tap("LeftHanded");
        tap("buttonSave");
        EXPECT_TRUE(state->settings.LeftHanded) << "the new settings hold, written or not";
        break;
      case Step::Suspend:
        engine->deliver(engine::AppEvent::Suspend);
        engine->deliver(engine::AppEvent::Resume);
        wait(300);
        EXPECT_EQ(engine->scenes().currentName(), "jamsession") << "the record kept in memory leads back";
        break;
      case Step::Exit:
        engine->deliver(engine::AppEvent::Exit);
        EXPECT_FALSE(engine->hasAppEventHandler());
        break;
    }
  }

  std::unique_ptr<engine::Engine> engine;
  AppState* state = nullptr;
};

class FailedWrites : public UnwritableDocuments,
                     public ::testing::WithParamInterface<std::tuple<FailedWrite, Documents>> {};

TEST_P(FailedWrites, AreADebugLineNamingTheFileAndTheAppGoesOn) {
  const auto& [c, kind] = GetParam();
  if (!makeUnwritable(kind)) GTEST_SKIP() << "folder permissions do not bind this user (root)";
  start(true);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  if (c.step != Step::StartUp) {
    practise();
    console.str({});  // what follows is the step's own
  }
  ASSERT_NO_FATAL_FAILURE(take(c.step));
  const std::string line = replaced(replaced(c.line, "{docs}", documents().string()), "{db}", state->Database) + "\n";
  EXPECT_NE(console.str().find(line), std::string::npos) << "the console says\n" << console.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWrites,
    ::testing::Combine(
        ::testing::Values(
            FailedWrite{"DefaultSettings", Step::StartUp,
                        "start-up: cannot write the default settings to {docs}/NimbrelAppSettings.json"},
            FailedWrite{"Catalogue", Step::StartUp,
                        "start-up: cannot prepare the catalogue at {docs}/NimbrelApp.db; this run builds its own at "
                        "{db}"},
            FailedWrite{"SettingsSave", Step::SettingsSave, "settings: cannot write {docs}/NimbrelAppSettings.json"},
            FailedWrite{"Suspend", Step::Suspend, "suspend: cannot write {docs}/NimbrelAppResums.json"},
            FailedWrite{"Exit", Step::Exit, "exit: cannot write {docs}/NimbrelAppResums.json"}),
        ::testing::Values(Documents::RegularFile, Documents::ReadOnly)),
    [](const auto& c) {
      return std::string(std::get<0>(c.param).label) +
             (std::get<1>(c.param) == Documents::RegularFile ? "InAFile" : "InAReadOnlyFolder");
    });

// With the documents folder unusable the catalogue goes to the temporary
// folder; when that fails too, the lessons lists stay empty and debug mode
// says why.
struct NoCatalogue {
  const char* label;
  const char* temporaryFolder;  // TMPDIR; {dir} stands for the test's own folder
  std::string line;
};

void PrintTo(const NoCatalogue& c, std::ostream* out) { *out << c.label; }

class CatalogueNowhere : public UnwritableDocuments, public ::testing::WithParamInterface<NoCatalogue> {};

TEST_P(CatalogueNowhere, IsADebugLineAndTheMenuStillOpens) {
  const NoCatalogue& c = GetParam();
  ASSERT_TRUE(makeUnwritable(Documents::RegularFile));
  std::ofstream(dir / "a-file") << "not a folder";
  const ScopedEnv temporary("TMPDIR", replaced(c.temporaryFolder, "{dir}", dir.path().string()));
  start(true);
  EXPECT_EQ(engine->scenes().currentName(), "mainmenu");
  const auto lessons = state->oSQL->getLessonsByInstrument(Instrument::Guitar);
  EXPECT_TRUE(!lessons || lessons->empty());
  const std::string line = replaced(replaced(c.line, "{docs}", documents().string()), "{db}", state->Database) + "\n";
  EXPECT_NE(console.str().find(line), std::string::npos) << "the console says\n" << console.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueNowhere,
    ::testing::Values(NoCatalogue{"NoTemporaryFolder", "{dir}/a-file",
                                  "start-up: cannot prepare the catalogue at {docs}/NimbrelApp.db, and there is no "
                                  "temporary folder for another"},
                      // Nothing can be made in /proc, whoever asks.
                      NoCatalogue{"UnwritableTemporaryFolder", "/proc",
                                  "start-up: cannot prepare the catalogue at {db} either: the lessons lists stay "
                                  "empty"}),
    [](const auto& c) { return std::string(c.param.label); });

TEST_F(UnwritableDocuments, OutsideDebugModeTheFailuresSayNothing) {
  ASSERT_TRUE(makeUnwritable(Documents::RegularFile));
  start(false);
  practise();
  for (Step step : {Step::SettingsSave, Step::Suspend, Step::Exit}) ASSERT_NO_FATAL_FAILURE(take(step));
  EXPECT_EQ(console.str().find("cannot"), std::string::npos) << "the console says\n" << console.str();
}

}  // namespace
}  // namespace nimbrel
