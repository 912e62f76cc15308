/*
 * Drives the help and videos screens through a headless app, then checks the help pictures and
 * video files that ship with the build. The screen tests share one fixture: it starts the app on
 * the main menu, sends touches to objects found by name and moves a virtual clock, so a delay can
 * be checked to the millisecond without real waiting. A touch only queues a button's action, and
 * the next timer pass runs it; tests that need something to happen in between rely on that gap.
 * Videos are followed through the player's state and the line the console gets when a session
 * ends.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/video/Mp4Duration.h"
#include "engine/video/MpvVideoPlayer.h"
#include "screens/InfoScenes.h"
#include "screens/Scenes.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

class InfoScenes : public ::testing::Test {
 protected:
  // The two raw pointers only borrow from `app`, which owns what they point to. The 300 ms let
  // start-up reach the menu, where the tests begin tapping.
  void SetUp() override {
    app.start(dir / "docs");
    engine = app.engine.get();
    state = app.state;
    wait(300);
  }
  // Virtual time: timers due within `ms` run before this returns, and 0 runs those already due.
  void wait(double ms) { engine->scheduler().advanceBy(ms); }
  // Began and ended come at the same point with no time between them, so on return the button has
  // been pressed but has not acted yet. A name that is not visible fails the test, though the
  // ASSERT leaves only this helper.
  void tap(const std::string& name) {
    auto object = engine->stage().findVisible(name);
    ASSERT_TRUE(object) << name;
    const auto p = object->worldCentre();
    engine->touchBegan(p);
    engine->touchEnded(p);
  }
  // A tap followed by the timer pass in which it acts.
  void go(const std::string& button) {
    tap(button);
    wait(0);
  }
  std::string scene() { return engine->scenes().currentName(); }

  // Declared before `app`, so destroyed after it: the folder outlives the app that keeps its
  // documents there.
  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
  engine::Engine* engine = nullptr;
  AppState* state = nullptr;
};

TEST_F(InfoScenes, TheHelpSlidesAppearHalfASecondAfterEntry) {
  go("butHelp");
  wait(200);  // the slide in: entered
  EXPECT_EQ(scene(), "help");
  EXPECT_TRUE(engine->stage().findVisible("screenTitle"));
  EXPECT_EQ(std::static_pointer_cast<engine::Text>(engine->stage().findVisible("screenTitle"))->text(), "Nimbrel Help");
  // The tap was 200 ms ago and entry ends about now. At 699 ms there must be no slides, at 700 ms
  // there must be: the delay is exactly 500 ms from entry, not from the tap.
  wait(499);
  EXPECT_FALSE(engine->stage().findVisible("helpSlides"));
  wait(1);
  auto slides = std::dynamic_pointer_cast<engine::ScrollView>(engine->stage().findVisible("helpSlides"));
  ASSERT_TRUE(slides);
  EXPECT_EQ(slides->x, 50);
  EXPECT_EQ(slides->y, 40);
  EXPECT_EQ(slides->contentSize(), (engine::Size{920, 760}));
  ASSERT_TRUE(slides->mask);
  EXPECT_EQ(slides->mask->file, "help/helpmask.png");
  ASSERT_EQ(slides->size(), 4u);
  // y runs 400, 1170, 1940, 2710. With slides 760 high, that leaves a gap of 10 between
  // neighbours.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(slides->at(i)->y, 400 + 770.0 * static_cast<double>(i)) << "one column, 770 apart";
  }
  // The home button lies above the slides.
  auto& view = *engine->scenes().view("help");
  EXPECT_GT(view.indexOf(view.findByName("butHome").get()), view.indexOf(slides.get()));
  slides->scrollTo(-1500);
  EXPECT_LT(slides->at(0)->worldCentre().y, 0) << "the slides scroll together";
  go("butHome");
  wait(300);
  EXPECT_EQ(scene(), "mainmenu");
}

TEST_F(InfoScenes, LeavingHelpBeforeTheSlidesShowLeavesNothingBehind) {
  go("butHelp");
  wait(300);
  // At 300 ms the screen is in, but its slides are not due before 700 ms. The wait that follows
  // runs well past that moment, so a timer that outlived the screen would show itself.
  go("butHome");
  wait(1000);
  EXPECT_EQ(scene(), "mainmenu");
  EXPECT_FALSE(engine->stage().findVisible("helpSlides"));
  EXPECT_FALSE(engine->scenes().hasView("help"));
}

TEST_F(InfoScenes, NeitherSceneRecordsItselfSoResumeLeadsHome) {
  // The second round starts from the menu only because the first one ended there.
  for (const char* button : {"butHelp", "butVideos"}) {
    go(button);
    wait(400);
    EXPECT_EQ(state->AppLastScene, AppScene::MainMenu) << button;
    engine->deliver(engine::AppEvent::Suspend);
    engine->deliver(engine::AppEvent::Resume);
    wait(400);
    EXPECT_EQ(scene(), "mainmenu") << button;
  }
}

TEST_F(InfoScenes, AVideoThatCannotBePlayedEndsAtOnceAndTheButtonsStillWork) {
  go("butVideos");
  wait(400);
  EXPECT_EQ(scene(), "videos");
  EXPECT_EQ(std::static_pointer_cast<engine::Text>(engine->stage().findVisible("screenTitle"))->text(),
            "Nimbrel Training Videos");
  go("butGettingStarted");
  wait(100);
  go("butWalkingScales");
  // The shipped videos are held to 90 s by a test below, so 100 s outlasts either of them.
  wait(100'000);  // whatever the files, every video has ended by now
  EXPECT_FALSE(engine->video().isPlaying());
  EXPECT_NE(app.console.str().find("video session ended\n"), std::string::npos);
  go("butHome");
  wait(300);
  EXPECT_EQ(scene(), "mainmenu");
}

// What changes the screen in the frame of a press on a video button, before
// the press acts (it acts at the next timer pass).
struct SameFrameChange {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture; the engine arrives as
  // the argument.
  void (*change)(engine::Engine&);
  const char* lands;  // the scene it leads to
};

class VideoPressThenSameFrameChange : public InfoScenes, public ::testing::WithParamInterface<SameFrameChange> {};

// The press belongs to the videos screen's visit: once the screen is left,
// it plays nothing, and the screen it came from is not touched again.
TEST_P(VideoPressThenSameFrameChange, DropsThePressWithTheScreen) {
  go("butVideos");
  wait(1000);
  ASSERT_EQ(scene(), "videos");
  // `tap`, not `go`: the timer pass in `go` would let the press act before the screen changes, and
  // the case under test would never arise.
  tap("butWalkingScales");
  GetParam().change(*engine);
  wait(1000);
  EXPECT_EQ(scene(), GetParam().lands);
  EXPECT_FALSE(engine->scenes().isLoaded("videos")) << "the videos screen went entirely";
  EXPECT_FALSE(engine->video().isPlaying()) << "a video started after its screen was left";
  wait(60'000);
  // A video that fails at once is no longer playing when looked at, so `isPlaying` alone could
  // miss it. Its session would still have printed this line.
  EXPECT_EQ(app.console.str().find("video session ended\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    EventsAndCommands, VideoPressThenSameFrameChange,
    ::testing::Values(
        SameFrameChange{"resume", [](engine::Engine& e) { e.deliver(engine::AppEvent::Resume); }, "mainmenu"},
        SameFrameChange{"start", [](engine::Engine& e) { e.deliver(engine::AppEvent::Start); }, "mainmenu"},
        SameFrameChange{
            "openLesson",
            [](engine::Engine& e) { e.runScriptCommand("open-lesson", "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7"); },
            "jamsession"}),
    [](const ::testing::TestParamInfo<SameFrameChange>& info) { return std::string(info.param.what); });

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// On a machine without libmpv the desktop's player cannot play anything: each
// video ends at once, the debug log says why, and the screen goes on working.
TEST_F(InfoScenes, WithoutLibmpvEachVideoEndsAtOnceTheLogSaysWhyAndTheScreenStillWorks) {
  std::ostringstream log;
  engine->setDebugLog(&log);
  // A library name that cannot be found puts any machine in the position of one without libmpv.
  engine->setVideoPlayer(std::make_unique<engine::MpvVideoPlayer>(engine->scheduler(), "x11", "libmpv-absent.so.2"));
  go("butVideos");
  wait(400);
  ASSERT_EQ(scene(), "videos");
  int plays = 0;
  // The first button comes round again to show that a failed video can be asked for once more.
  // Console and log are not cleared between rounds, so the expected counts are running totals: 1,
  // 2, 3.
  for (const char* button : {"butGettingStarted", "butWalkingScales", "butGettingStarted"}) {
    SCOPED_TRACE(button);
    go(button);
    wait(1);
    ++plays;
    EXPECT_FALSE(engine->video().isPlaying());
    EXPECT_EQ(countOf(app.console.str(), "video session ended\n"), static_cast<std::size_t>(plays));
    EXPECT_EQ(countOf(log.str(), ": libmpv could not be loaded: libmpv-absent.so.2: "), static_cast<std::size_t>(plays))
        << log.str();
  }
  EXPECT_NE(log.str().find("videos: cannot show " + std::string(NIMBREL_RESOURCE_DIR) + "/videos/walkingscales.mp4: "),
            std::string::npos)
      << log.str();
  go("butHome");
  wait(300);
  EXPECT_EQ(scene(), "mainmenu");
  // The engine outlives `log`, which goes at the end of this body, so it must let go of the
  // pointer first.
  engine->setDebugLog(nullptr);
}

// The clip lasts 2 s: at 1900 ms it must still be playing, at 2100 ms it must have ended, and its
// callback must have run once.
TEST(HeadlessVideo, EndsAfterTheFilesDurationInVirtualTime) {
  testsupport::TempDir dir;
  const auto file = dir / "clip.mp4";
  const std::string make =
      "ffmpeg -loglevel error -f lavfi -i color=c=blue:s=64x48:d=2 -c:v libx264 -pix_fmt yuv420p '" + file.string() +
      "'";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ffmpeg could not make a clip";
  engine::EngineOptions o;
  o.resourceDir = dir.path();
  o.documentsDir = dir / "docs";
  engine::Engine e(o, std::make_unique<engine::RecordingAudio>());
  int ended = 0;
  e.video().play(file, [&] { ++ended; });
  EXPECT_TRUE(e.video().isPlaying());
  e.scheduler().advanceBy(1900);
  EXPECT_EQ(ended, 0);
  e.scheduler().advanceBy(200);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(e.video().isPlaying());
  e.video().play(dir / "missing.mp4", [&] { ++ended; });
  // No time passes, so the second callback can only come from a timer already due.
  e.scheduler().advanceBy(0);
  EXPECT_EQ(ended, 2) << "a file that cannot be played ends at once";
}

}  // namespace
}  // namespace nimbrel

namespace nimbrel {
namespace {

TEST(HelpContent, TheBuildShipsFourSlidesAndTheirMask) {
  const std::filesystem::path help = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "help";
  for (const char* name : {"slide1.png", "slide2.png", "slide3.png", "slide4.png", "helpmask.png"}) {
    SDL_Surface* image = IMG_Load((help / name).c_str());
    ASSERT_NE(image, nullptr) << name;
    // The same 920 by 760 as the content size the scroll view is expected to have on the help
    // screen.
    EXPECT_EQ(image->w, 920) << name;
    EXPECT_EQ(image->h, 760) << name;
    SDL_FreeSurface(image);
  }
}

}  // namespace
}  // namespace nimbrel

namespace nimbrel {
namespace {

// Gives what ffprobe prints, one line for each stream or format and without section names, such as
// "h264\naac\n". The result is empty if the pipe cannot be opened.
std::string probe(const std::filesystem::path& file, const std::string& entries) {
  const std::string cmd = "ffprobe -v error -show_entries " + entries + " -of csv=p=0 '" + file.string() + "'";
  std::string out;
  if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

TEST(VideoContent, TheBuildShipsTwoShortH264VideosWithSound) {
  if (std::system("ffprobe -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffprobe";
  const std::filesystem::path videos = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "videos";
  for (const char* name : {"gettingstarted.mp4", "walkingscales.mp4"}) {
    const auto file = videos / name;
    ASSERT_TRUE(std::filesystem::exists(file)) << name;
    EXPECT_LE(std::filesystem::file_size(file), 6u * 1024 * 1024) << name;
    // `stod` reads the leading number and ignores the newline after it; it throws if ffprobe
    // printed no number.
    const double seconds = std::stod(probe(file, "format=duration"));
    EXPECT_GT(seconds, 20) << name;
    EXPECT_LE(seconds, 90) << name;
    // The order counts: the video stream comes first, the sound second.
    EXPECT_EQ(probe(file, "stream=codec_name"), "h264\naac\n") << name;
  }
}

// The headless player's duration, read from the movie header, is the one
// ffprobe gives.
TEST(VideoContent, TheMovieHeaderGivesFfprobesDuration) {
  if (std::system("ffprobe -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffprobe";
  const std::filesystem::path videos = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "videos";
  for (const char* name : {"gettingstarted.mp4", "walkingscales.mp4"}) {
    const auto file = videos / name;
    // The headless player ends a video by this figure, so an error here would shift every ending
    // in virtual time.
    const auto seconds = engine::mp4DurationOf(file);
    ASSERT_TRUE(seconds) << name;
    EXPECT_NEAR(*seconds, std::stod(probe(file, "format=duration")), 0.001) << name;
  }
}

}  // namespace
}  // namespace nimbrel
