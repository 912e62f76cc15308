// The whole app over a resource tree with one shipped file gone or damaged,
// or over a documents folder it cannot write: it starts, every screen opens
// and answers its buttons, what cannot be drawn is left out, and in debug
// mode the console names the file that is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MirroredResources.h"
#include "app/Startup.h"
#include "engine/audio/MixerAudio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "screens/MainMenuScene.h"
#include "screens/Scenes.h"
#include "session/JamSessionScene.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;
using testsupport::MirroredResources;

// The same identifier names the session file that the MissingSession and GarbageSession cases
// damage, so the lesson the walk picks and the file those cases spoil have to stay in step.
constexpr const char* kGuitarCMajor = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";

// Fresh leaves the documents path uncreated for the app to deal with; the other two put something
// there that no file can be written into.
enum class Documents { Fresh, RegularFile, ReadOnly };

// The defaults describe an undamaged run, so a case states just what differs from it. The cases
// use designated initialisers, which C++ requires in declaration order; moving a field here breaks
// those that name it.
struct Damage {
  const char* label = "";
  // Paths are relative to the resource folder. An entry may also name a whole folder, as "images"
  // does, because the mirror's top level consists of links and the link to the folder goes in one
  // step. A garbled entry must be a regular file, and must not be listed as removed too, since
  // removal comes first and garble() would then fail.
  std::vector<const char*> removed = {};  // shipped files taken away
  std::vector<const char*> garbled = {};  // shipped files replaced by garbage
  // What the debug console must mention; empty when nothing is missing.
  std::string logged = {};
  Documents documents = Documents::Fresh;
  bool lessonLoads = true;    // the C Major session file is whole
  // This counts only together with lessonLoads: a case whose session file is spoilt leaves it true
  // and still expects a stopped channel.
  bool trackPlays = true;     // its backing track loads
  bool realDecoders = false;  // play through the mixer, which decodes the track
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label when it shows
// the parameter, instead of a dump of the struct's bytes.
void PrintTo(const Damage& d, std::ostream* out) { *out << d.label; }

// SetUp builds the damaged tree, start() launches the app on it, and the walk functions then act
// as a user through tap() and select(). Walks begin and end on the main menu, except the one into
// the lesson, which ends on the practice screen, where walkThePracticeScreen() takes over.
class MissingFiles : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    const Damage& d = GetParam();
    resources = std::make_unique<MirroredResources>(NIMBREL_RESOURCE_DIR, dir / "res");
    // A fatal assertion inside remove() or garble() returns from that function alone; the wrapper
    // makes SetUp stop too, so the app is not run over a tree that lacks the intended damage.
    for (const char* file : d.removed) ASSERT_NO_FATAL_FAILURE(resources->remove(file));
    for (const char* file : d.garbled) ASSERT_NO_FATAL_FAILURE(resources->garble(file));
    documents = dir / "docs";
    if (d.documents == Documents::RegularFile) {
      std::ofstream(documents) << "not a folder";
    } else if (d.documents == Documents::ReadOnly) {
      fs::create_directory(documents);
      // The execute bit stays so that names inside the folder can still be looked up. Without it
      // the later fs::exists() on the settings file would throw for lack of permission instead of
      // returning false.
      fs::permissions(documents, fs::perms::owner_read | fs::perms::owner_exec);
      // Root may write in spite of the permission bits, so a probe file is tried. If it opens, the
      // case cannot show anything and is skipped, after the permissions are put back.
      if (std::ofstream(documents / "probe")) {
        fs::permissions(documents, fs::perms::owner_all);
        GTEST_SKIP() << "folder permissions do not bind this user (root)";
      }
    }
  }
  void TearDown() override {
    // The folder gets its write permission back so that its contents can be deleted. The
    // error_code overloads keep a missing or odd path from throwing here, as TearDown also runs
    // after a failed or skipped SetUp.
    std::error_code ignored;
    if (fs::is_directory(documents, ignored)) fs::permissions(documents, fs::perms::owner_all, ignored);
    // The stage renderer works on the SDL renderer's raw pointer and so goes before it. The canvas
    // they draw into is left to the fixture's destructor.
    stageRenderer.reset();
    renderer.reset();
    engine.reset();
  }

  void start() {
    engine::EngineOptions o;
    o.resourceDir = resources->root();
    o.documentsDir = documents;
    std::unique_ptr<engine::AudioBackend> audio;
    if (GetParam().realDecoders) {
      // The mix follows the virtual clock and reaches no device.
      audio = std::make_unique<engine::MixerAudio>();
    } else {
      audio = std::make_unique<engine::RecordingAudio>();
    }
    engine = std::make_unique<engine::Engine>(o, std::move(audio));
    StartupOptions options;
    options.console = &console;
    options.registerScenes = registerAppScenes;
    options.DebugMode = true;
    options.isFreeEdition = true;  // the advert comes before the lesson
    // This is a plain pointer that owns nothing, so it must not be read once the engine has been
    // reset.
    state = startApp(*engine, options).get();
    wait(300);
  }

  // Time is simulated: the scheduler is moved on and nothing sleeps, so waits of a minute or more
  // cost only the work that falls due in them.
  void wait(double ms) { engine->scheduler().advanceBy(ms); }
  std::string scene() const { return engine->scenes().currentName(); }

  void tap(const std::string& name) {
    // Widgets are asked first and stage objects second, so a widget wins if both have the name. A
    // name found in neither ends only tap() itself; the calling walk goes on until one of its own
    // assertions fails or it returns to the test, which checks for fatal failures.
    std::optional<engine::Point> p = engine->widgetHost()->centreOf(name);
    if (!p) {
      auto object = engine->stage().findVisible(name);
      ASSERT_TRUE(object) << name << " is not on the screen";
      p = object->worldCentre();
    }
    engine->touchBegan(*p);
    engine->touchEnded(*p);
    wait(50);
  }
  void select(const std::string& caption) {
    auto p = engine->widgetHost()->revealRow(caption);
    ASSERT_TRUE(p) << caption << " is not in the list";
    engine->touchBegan(*p);
    engine->touchEnded(*p);
    wait(50);
  }
  // Draws what is on the stage as the desktop shell does, at a quarter of
  // the pixels, keeping textures from picture to picture: whatever cannot be
  // loaded is left out of the picture.
  void draw(const char* where) {
    // The canvas and renderers are made on the first picture, because the stage renderer needs the
    // fonts of an engine that exists only after start(). Later calls reuse them.
    if (!canvas) {
      canvas = engine::makeRgbaSurface(256, 192);
      ASSERT_TRUE(canvas);
      renderer.reset(SDL_CreateSoftwareRenderer(canvas.get()));
      ASSERT_TRUE(renderer) << SDL_GetError();
      stageRenderer = std::make_unique<engine::StageRenderer>(renderer.get(), resources->root(), engine->fonts());
    }
    stageRenderer->render(engine->stage().root(), 256 / engine::kContentWidth, 192 / engine::kContentHeight);
    // SDL queues drawing commands, so the flush makes them run now and reports their failure under
    // this picture's name. The pixels themselves are not compared.
    ASSERT_EQ(SDL_RenderFlush(renderer.get()), 0) << where;
  }
  void expectScene(const std::string& name, const char* after) {
    ASSERT_EQ(scene(), name) << "after " << after;
    // The caller must have waited long enough for the change of scene to end; arriving at the
    // right name while still sliding counts as a failure.
    ASSERT_FALSE(engine->scenes().isChanging()) << "after " << after;
    ASSERT_NO_FATAL_FAILURE(draw(after));
  }
  // The scene is looked up at each call, so no reference is kept across leaving and reopening the
  // screen. The cast checks nothing: call this only while the practice scene exists.
  JamSessionScene& practice() { return *static_cast<JamSessionScene*>(engine->scenes().scene("jamsession")); }

  void walkTheMenuIntoALesson() {
    expectScene("mainmenu", "start-up");
    tap("butCopyright");
    ASSERT_TRUE(state->GUI->exists(kCopyrightWindow)) << "the copyright button answers";
    draw("the copyright window");
    tap("buttonSave");
    ASSERT_FALSE(state->GUI->exists(kCopyrightWindow));
    tap("stars");
    ASSERT_TRUE(state->GUI->exists(engine::StorePopup::kWindow)) << "the stars answer";
    draw("the rating window");
    tap(engine::StorePopup::kNotNowButton);
    ASSERT_FALSE(state->GUI->exists(engine::StorePopup::kWindow));

    tap("pickGuitar");
    ASSERT_TRUE(state->GUI->exists(kLessonsWindow)) << "the guitar answers";
    ASSERT_EQ(state->GUI->caption(kLessonsWindow), "Guitar Scales");
    draw("the lessons window");
    select("C Major");
    ASSERT_EQ(state->AppIDCode, kGuitarCMajor);
    // With the 50 ms that select() has already waited, this gives the change of scene 300 ms.
    wait(250);
    expectScene("interactiveads", "choosing a lesson");
    // The notice, then a house advert for its time, then the lesson.
    wait(8000 + 500);
    draw("the house advert");
    wait(15'000 + 300);
    expectScene("jamsession", "the advert");
  }

  void walkThePracticeScreen() {
    const bool loads = GetParam().lessonLoads;
    const int positions = practice().session().positionCount;
    if (loads) {
      ASSERT_GE(positions, 2);
      ASSERT_EQ(practice().session().currentPosition, 1);
    } else {
      // A lesson that cannot be read has no positions, yet the current position stays at 1 through
      // all the stepping below.
      ASSERT_EQ(positions, 0);
      ASSERT_EQ(practice().sessionTitle->text(), kLessonNotLoadedTitle);
    }
    tap("butNext");
    ASSERT_EQ(practice().session().currentPosition, loads ? 2 : 1);
    draw("stepping forward");
    tap("butPrev");
    tap("butPrev");
    // One step forward and two back: with a lesson of five positions that is 1, 2, 1, 5.
    ASSERT_EQ(practice().session().currentPosition, loads ? positions : 1) << "back past the first wraps round";
    draw("stepping back");
    tap("butRestart");
    ASSERT_EQ(practice().session().currentPosition, 1);

    tap("butSet");
    ASSERT_TRUE(state->GUI->exists(kSettingsWindow)) << "the settings button answers";
    draw("the settings window");
    tap("LeftHanded");
    ASSERT_EQ(state->GUI->toggleState("LeftHanded"), true);
    tap("AudioSet");
    ASSERT_EQ(state->GUI->toggleState("AudioSet"), true);
    tap("buttonSave");
    ASSERT_FALSE(state->GUI->exists(kSettingsWindow));
    ASSERT_TRUE(state->settings.LeftHanded) << "the new settings hold, written or not";
    ASSERT_TRUE(state->settings.AudioSet);
    ASSERT_EQ(practice().fretboard().fretsBackground->x, kStringsXLeft) << "the strings move over for the left hand";
    const bool plays = GetParam().lessonLoads && GetParam().trackPlays;
    ASSERT_EQ(engine->audio().state(1), plays ? engine::ChannelState::Playing : engine::ChannelState::Stopped);
    draw("the saved settings");
    // With sound on, the track (if any could be loaded) plays on; the
    // buttons still step.
    tap("butNext");
    ASSERT_EQ(practice().session().currentPosition, loads ? 2 : 1);
    tap("butLoop");
    ASSERT_TRUE(practice().loopOn());
    // This is 62,220 ms, just over one minute and well short of two, so the loop steps once, from
    // 2 to 3.
    wait(1020 * 61);
    ASSERT_EQ(practice().session().currentPosition, loads ? 3 : 1) << "the loop steps once a minute";
    tap("butSet");
    ASSERT_FALSE(practice().loopOn());
    tap("buttonCancel");
    ASSERT_FALSE(state->GUI->exists(kSettingsWindow));

    // Away and back: the same lesson, whether or not the record of it could be written.
    engine->deliver(engine::AppEvent::Suspend);
    engine->deliver(engine::AppEvent::Resume);
    wait(300);
    expectScene("jamsession", "suspend and resume");
    ASSERT_EQ(state->AppIDCode, kGuitarCMajor);
    // The position is read after the resume rather than compared with the one before it, since the
    // record may not have been written. The next tap is then judged from wherever the app came
    // back.
    const int resumedAt = practice().session().currentPosition;
    tap("butNext");
    ASSERT_EQ(practice().session().currentPosition, nextPosition(resumedAt, positions))
        << "the buttons answer after a resume";

    tap("butHome");
    wait(300);
    expectScene("mainmenu", "home from the lesson");
  }

  void walkHelpAndVideos() {
    tap("butHelp");
    wait(300);
    expectScene("help", "the help button");
    wait(500);
    ASSERT_TRUE(engine->stage().findVisible("helpSlides")) << "the slides are shown, drawn or not";
    draw("the help slides");
    tap("butHome");
    wait(300);
    expectScene("mainmenu", "home from help");

    tap("butVideos");
    wait(400);
    expectScene("videos", "the videos button");
    for (const char* video : {"butGettingStarted", "butWalkingScales"}) {
      tap(video);
      wait(100'000);
      // This holds for a clip that has ended and for one that could not start, so the same check
      // serves whole, missing and garbled files.
      ASSERT_FALSE(engine->video().isPlaying()) << video;
    }
    tap("butHome");
    wait(300);
    expectScene("mainmenu", "home from the videos");
  }

  // Members are destroyed in reverse order, so the temporary folder outlasts what uses its files,
  // the console outlasts the engine that was given its address, and the canvas outlasts its
  // renderer.
  testsupport::TempDir dir;
  std::unique_ptr<MirroredResources> resources;
  fs::path documents;
  std::ostringstream console;
  std::unique_ptr<engine::Engine> engine;
  AppState* state = nullptr;
  engine::SurfacePtr canvas;
  engine::RendererPtr renderer;
  std::unique_ptr<engine::StageRenderer> stageRenderer;
};

TEST_P(MissingFiles, EveryScreenOpensAndAnswers) {
  start();
  ASSERT_NO_FATAL_FAILURE(walkTheMenuIntoALesson());
  ASSERT_NO_FATAL_FAILURE(walkThePracticeScreen());
  ASSERT_NO_FATAL_FAILURE(walkHelpAndVideos());
  // Once more into the lesson: nothing left over from the first visit is in the way.
  ASSERT_NO_FATAL_FAILURE(walkTheMenuIntoALesson());
  EXPECT_TRUE(state->settings.LeftHanded) << "the settings of this run are kept";

  const Damage& d = GetParam();
  if (!d.logged.empty()) {
    // Full paths are written as from the folder holding the resources.
    std::string log = console.str();
    const std::string root = resources->root().string();
    // A logged "<root>/fonts/x.ttf" becomes "res/fonts/x.ttf", which lets the cases spell out
    // paths without knowing the temporary folder. The search resumes at the same spot and ends
    // because the text shrinks with each replacement.
    for (auto at = log.find(root); at != std::string::npos; at = log.find(root, at)) {
      log.replace(at, root.size(), "res");
    }
    EXPECT_NE(log.find(d.logged), std::string::npos) << "the debug console names " << d.logged;
  }
  if (d.documents != Documents::Fresh) {
    EXPECT_FALSE(fs::exists(documents / kSettingsFileName));
    // The path is copied out because the state must not be read after the engine is reset below,
    // when the catalogue has to be gone.
    const fs::path catalogue = state->Database;
    EXPECT_TRUE(fs::exists(catalogue)) << "the lessons come from a catalogue kept elsewhere";
    engine.reset();
    EXPECT_FALSE(fs::exists(catalogue)) << "which goes with the app";
  }
}

// Image cases mostly spoil both the plain file and its "@2" partner, so that neither can stand in
// for the other. The label becomes the end of the test's name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingFiles,
    ::testing::Values(
        Damage{.label = "MenuBackground",
               .removed = {"images/p1_background.png", "images/p1_background@2.png"},
               .logged = "images: no file images/p1_background.png"},
        Damage{.label = "GuitarPicker",
               .removed = {"images/gwhite.png", "images/gwhite@2.png"},
               .logged = "images: no file images/gwhite.png"},
        Damage{
            .label = "MusicSheet", .removed = {"images/animatedsheet@2.png"}, .garbled = {"images/animatedsheet.png"}},
        Damage{.label = "RootNote",
               .removed = {"images/noteroot.png", "images/noteroot@2.png"},
               .logged = "images: no file images/noteroot.png"},
        Damage{.label = "Fretboard",
               .removed = {"images/strings6.png", "images/strings6@2.png"},
               .garbled = {"images/neckmask@2.png"},
               .logged = "images: no file images/strings6.png"},
        Damage{.label = "NoImagesAtAll", .removed = {"images"}, .logged = "images: no file images/neckshaded.png"},
        Damage{.label = "RoundedFont",
               .removed = {"fonts/Comfortaa-Bold.ttf"},
               .logged = "fonts: no file res/fonts/Comfortaa-Bold.ttf"},
        Damage{.label = "SystemFont", .garbled = {"fonts/DejaVuSans.ttf"}},
        Damage{.label = "NoFontsAtAll", .removed = {"fonts"}, .logged = "fonts: no file res/fonts/DejaVuSans.ttf"},
        Damage{.label = "MissingBackingTrack",
               .removed = {"audio/backing_c_major.ogg"},
               .logged = "audio: cannot load audio/backing_c_major.ogg",
               .trackPlays = false,
               .realDecoders = true},
        Damage{.label = "GarbageBackingTrack",
               .garbled = {"audio/backing_c_major.ogg"},
               .logged = "audio: cannot load audio/backing_c_major.ogg",
               .trackPlays = false,
               .realDecoders = true},
        Damage{.label = "ThemeFile",
               .removed = {"themes/theme_2/theme.json"},
               .logged = "widgets: theme theme_2: no usable file themes/theme_2/theme.json"},
        Damage{.label = "ThemeIcons",
               .removed = {"themes/theme_2/icons.png"},
               .garbled = {"themes/theme_2/icons@2.png"},
               .logged = "widgets: theme theme_2: no file themes/theme_2/icons.png"},
        Damage{.label = "MissingSession",
               .removed = {"sessions/1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml"},
               .logged = "cannot be read: 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml",
               .lessonLoads = false},
        Damage{.label = "GarbageSession",
               .garbled = {"sessions/1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml"},
               .logged = "cannot be read: 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml",
               .lessonLoads = false},
        Damage{.label = "HelpSlide",
               .removed = {"help/slide2.png"},
               .garbled = {"help/helpmask.png"},
               .logged = "images: no file help/slide2.png"},
        Damage{.label = "Videos",
               .removed = {"videos/gettingstarted.mp4"},
               .garbled = {"videos/walkingscales.mp4"},
               .logged = "videos: no file videos/gettingstarted.mp4"},
        Damage{.label = "HouseAdvert", .removed = {"ads/house_premium.png", "ads/house_premium@2.png"}},
        Damage{.label = "DocumentsIsAFile", .documents = Documents::RegularFile},
        Damage{.label = "DocumentsReadOnly", .documents = Documents::ReadOnly}),
    [](const auto& c) { return std::string(c.param.label); });

}  // namespace
}  // namespace nimbrel
