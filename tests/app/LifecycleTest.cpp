/*
 * Delivers suspend, resume and exit events to an app running inside the test process, then checks
 * the scene it ends on and the JSON record in the documents folder. A test may plant a record
 * before start(), moves to a scene, sends events and advances the scheduler's clock by hand before
 * looking. Timers therefore fire only inside wait(), which lets a test place an event between a
 * press and its effect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppFixture.h"
#include "app/TableFiles.h"

namespace nimbrel {
namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Lifecycle : public ::testing::Test, public testsupport::AppFixture {
 protected:
  // Can be called again within a test: the new engine replaces the old one and state is pointed at
  // the new app, so no pointer from an earlier start may be kept.
  void start() {
    engine = makeEngine();
    auto opts = options();
    opts.isFreeEdition = false;
    state = startApp(*engine, opts).get();
    wait(300);
  }
  void wait(double ms) { engine->scheduler().advanceBy(ms); }
  void send(engine::AppEvent e) { engine->deliver(e); }
  // Fills in the selection directly instead of going through the menu. The fields must be set
  // before the scene change, and the 300 ms wait outlasts the 200 ms slide.
  void practise(const std::string& id, Instrument instrument) {
    state->AppIDCode = id;
    state->LessonType = "System";
    state->SelectedInstrument = instrument;
    engine->scenes().gotoScene("jamsession", engine::Transition::slideFromRight(200));
    wait(300);
  }
  std::filesystem::path resumeFile() const { return documents() / "NimbrelAppResums.json"; }
  std::string scene() { return engine->scenes().currentName(); }

  std::unique_ptr<engine::Engine> engine;
  AppState* state = nullptr;
};

TEST_F(Lifecycle, SuspendAndResumeInThePracticeScreenComeBackToTheSameLesson) {
  start();
  practise("78326044-1256-4c8a-8106-94af23d6e42e", Instrument::Bass4);
  send(engine::AppEvent::Suspend);
  // Comparing parsed JSON ignores key order and spacing. The instrument is not part of the record;
  // it survives below because the same state lives on.
  EXPECT_EQ(nlohmann::json::parse(readFile(resumeFile())),
            nlohmann::json::parse(R"({"LastScene": "jamsession", "AppIDCode": "78326044-1256-4c8a-8106-94af23d6e42e",
                                      "LessonType": "System"})"));
  send(engine::AppEvent::Resume);
  wait(300);
  EXPECT_EQ(scene(), "jamsession");
  EXPECT_EQ(state->AppIDCode, "78326044-1256-4c8a-8106-94af23d6e42e");
  EXPECT_EQ(state->SelectedInstrument, Instrument::Bass4);
}

TEST_F(Lifecycle, AFreshLaunchSuspendedAtOnceWritesNoResumeFileAndResumesToTheMenu) {
  start();
  send(engine::AppEvent::Suspend);
  EXPECT_FALSE(std::filesystem::exists(resumeFile()));
  send(engine::AppEvent::Resume);
  wait(300);
  EXPECT_EQ(scene(), "mainmenu");
}

TEST_F(Lifecycle, ASuspendOnTheMenuRightAfterLaunchLeavesTheFileAsItWas) {
  std::filesystem::create_directories(documents());
  const std::string old = R"({"LastScene": "jamsession", "AppIDCode": "x"})";
  // Planted before the launch, and compared as raw text afterwards, so even rewriting the same
  // values in another layout would fail.
  std::ofstream(resumeFile()) << old;
  start();
  send(engine::AppEvent::Suspend);
  EXPECT_EQ(readFile(resumeFile()), old);
}

TEST_F(Lifecycle, AStaleRecordNamingASceneThatNeedsALessonLeadsHome) {
  std::filesystem::create_directories(documents());
  for (const char* last : {"jamsession", "interactiveads", "passthru"}) {
    // Opening the stream truncates the file, so each pass starts from its own record in the same
    // documents folder.
    std::ofstream(resumeFile()) << nlohmann::json{{"LastScene", last},
                                                  {"AppIDCode", "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7"}};
    start();
    // No suspend comes first, so the record the resume meets is the planted one.
    send(engine::AppEvent::Resume);
    wait(300);
    EXPECT_EQ(scene(), "mainmenu") << last;
    EXPECT_EQ(state->AppIDCode, "") << last << ": the record's lesson is not taken over";
  }
}

TEST_F(Lifecycle, UnreadableOrUnknownRecordsLeadHome) {
  std::filesystem::create_directories(documents());
  // In turn: text that does not parse, an unknown scene, a number where a name belongs, and an
  // array where an object belongs.
  for (const char* content : {"{not json", R"({"LastScene": "nowhere"})", R"({"LastScene": 7})", "[]"}) {
    std::ofstream(resumeFile()) << content;
    start();
    // Leaving the menu first makes the return to it a real move; otherwise the last check would
    // hold even if the resume did nothing.
    practise("1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", Instrument::Guitar);
    send(engine::AppEvent::Resume);
    wait(300);
    EXPECT_EQ(scene(), "mainmenu") << content;
  }
}

TEST_F(Lifecycle, AnExitClearsTheRecordAndUnregistersTheHandler) {
  start();
  practise("1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", Instrument::Guitar);
  send(engine::AppEvent::Exit);
  // An exit keeps the file and blanks its three fields, rather than deleting it.
  EXPECT_EQ(nlohmann::json::parse(readFile(resumeFile())),
            nlohmann::json::parse(R"({"LastScene": "", "AppIDCode": "", "LessonType": ""})"));
  EXPECT_FALSE(engine->hasAppEventHandler());
}

TEST_F(Lifecycle, EmptySelectionFieldsStayOutOfTheFile) {
  start();
  state->SelectedInstrument = Instrument::Guitar;
  engine->scenes().gotoScene("jamsession");  // an empty lesson: the screen still opens
  wait(300);
  send(engine::AppEvent::Suspend);
  EXPECT_EQ(nlohmann::json::parse(readFile(resumeFile())), nlohmann::json::parse(R"({"LastScene": "jamsession"})"));
}

TEST_F(Lifecycle, SuspendCancelsPendingDeferredActions) {
  start();
  bool acted = false;
  // Even a delay of 0 waits for the clock to advance, so the suspend arrives while the action is
  // still pending.
  state->timerStash["newTimer_next"] = engine->scheduler().after(0, [&] { acted = true; });
  send(engine::AppEvent::Suspend);
  wait(100);
  EXPECT_FALSE(acted);
  EXPECT_TRUE(state->timerStash.empty());
}

// Found by fuzzing scripts: "next" pressed twice, then the app taken home by
// a resume before the presses fired. The second press's timer used to live
// outside the registry and step a practice screen that was already destroyed.
TEST_F(Lifecycle, PressesPendingWhenAResumeLeavesThePracticeScreenNeverReachIt) {
  start();
  practise("01ad8dff-eb29-4079-b771-3b04c721e996", Instrument::Guitar);
  // The clock stands still between the presses, so both are pending when the resume comes.
  for (int press = 0; press < 2; ++press) {
    const auto next = engine->stage().findVisible("butNext");
    ASSERT_TRUE(next);
    engine->touchBegan(next->worldCentre());
    engine->touchEnded(next->worldCentre());
  }
  send(engine::AppEvent::Resume);
  wait(100);
  EXPECT_EQ(scene(), "mainmenu");
  EXPECT_FALSE(engine->scenes().isLoaded("jamsession"));
  // Counting the scheduler's own timers also catches one that timerStash does not hold.
  EXPECT_EQ(engine->scheduler().pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace nimbrel
