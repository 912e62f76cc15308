// The whole app over a resource tree where one shipped file it reads is not
// a regular file: a FIFO (which whoever opens it for reading waits on for
// ever), a folder, a link to a device that never ends, a link that leads
// nowhere. Each run opens the menu, the practice screen with the track and
// the metronome on, plays the position, draws every screen and plays a video,
// in a child that an alarm ends: the app takes the file for a missing one,
// goes on, and in debug mode the console names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "MirroredResources.h"
#include "app/Startup.h"
#include "engine/audio/MixerAudio.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "screens/Scenes.h"
#include "support/BoundedChild.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

namespace fs = std::filesystem;
using testsupport::oddfiles::OddFile;

constexpr const char* kGuitarCMajor = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";

// A shipped file the app reads, and what the debug console says without it.
struct ReadFile {
  const char* label;
  std::vector<const char*> files;
  std::string logged;  // empty: nothing is said
};

void PrintTo(const ReadFile& f, std::ostream* out) { *out << f.label; }

// What went wrong, or 0.
enum Step : int { Fine = 0, NotOnThePracticeScreen = 10, NothingDrawn, NotBackHome, VideoNeverEnded };

class PracticeRun {
 public:
  PracticeRun(const fs::path& resources, const fs::path& documents) {
    engine::EngineOptions o;
    o.resourceDir = resources;
    o.documentsDir = documents;
    // The mix follows the virtual clock and reaches no device.
    engine_ = std::make_unique<engine::Engine>(o, std::make_unique<engine::MixerAudio>());
    StartupOptions options;
    options.console = &console;
    options.registerScenes = registerAppScenes;
    options.DebugMode = true;
    options.isFreeEdition = false;  // no advert before the lesson
    state_ = startApp(*engine_, options).get();
    wait(300);
  }

  Step walk() {
    if (!draw()) return NothingDrawn;
    state_->settings.AudioSet = true;
    state_->practice.Metronome = true;
    state_->AppIDCode = kGuitarCMajor;
    state_->LessonType = "System";
    state_->SelectedInstrument = Instrument::Guitar;
    engine_->scenes().gotoScene("jamsession", engine::Transition::none());
    wait(500);
    if (engine_->scenes().currentName() != "jamsession") return NotOnThePracticeScreen;
    tap("butPlay");
    wait(2000);
    if (!draw()) return NothingDrawn;
    engine_->scenes().gotoScene("videos", engine::Transition::none());
    wait(400);
    if (!draw()) return NothingDrawn;
    tap("butGettingStarted");
    wait(100'000);
    if (engine_->video().isPlaying()) return VideoNeverEnded;
    engine_->scenes().gotoScene("mainmenu", engine::Transition::none());
    wait(400);
    return engine_->scenes().currentName() == "mainmenu" ? Fine : NotBackHome;
  }

  std::ostringstream console;  // outlives the engine, whose scenes write to it

 private:
  void wait(double ms) { engine_->scheduler().advanceBy(ms); }

  void tap(const std::string& name) {
    std::optional<engine::Point> p = engine_->widgetHost()->centreOf(name);
    if (!p) {
      if (auto object = engine_->stage().findVisible(name)) p = object->worldCentre();
    }
    if (!p) return;
    engine_->touchBegan(*p);
    engine_->touchEnded(*p);
    wait(50);
  }

  // Draws the stage as the desktop shell does, at a quarter of the pixels:
  // every picture and face it shows is loaded.
  bool draw() {
    if (!canvas_) {
      canvas_ = engine::makeRgbaSurface(256, 192);
      if (!canvas_) return false;
      renderer_.reset(SDL_CreateSoftwareRenderer(canvas_.get()));
      if (!renderer_) return false;
      stageRenderer_ =
          std::make_unique<engine::StageRenderer>(renderer_.get(), engine_->files().resourceDir(), engine_->fonts());
    }
    stageRenderer_->render(engine_->stage().root(), 256 / engine::kContentWidth, 192 / engine::kContentHeight);
    return SDL_RenderFlush(renderer_.get()) == 0;
  }

  engine::SurfacePtr canvas_;
  engine::RendererPtr renderer_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::StageRenderer> stageRenderer_;
  AppState* state_ = nullptr;
};

class NonRegularResource : public ::testing::TestWithParam<std::tuple<ReadFile, OddFile>> {};

TEST_P(NonRegularResource, CountsAsMissingAndTheAppGoesOn) {
  const ReadFile& read = std::get<0>(GetParam());
  const OddFile& odd = std::get<1>(GetParam());
  testsupport::TempDir dir;
  testsupport::MirroredResources resources(NIMBREL_RESOURCE_DIR, dir / "res");
  for (const char* file : read.files) ASSERT_NO_FATAL_FAILURE(resources.replace(file, odd.make));
  const fs::path log = dir / "console.txt";

  const std::optional<int> status = testsupport::exitStatusInChild(
      [&] {
        PracticeRun run(resources.root(), dir / "docs");
        const Step step = run.walk();
        std::ofstream(log) << run.console.str();
        return static_cast<int>(step);
      },
      120);

  ASSERT_TRUE(status.has_value()) << "the app blocked on the " << odd.label << " (or crashed)";
  EXPECT_EQ(*status, 0) << "10: the practice screen did not open, 11: nothing could be drawn, 12: not back on the "
                           "menu, 13: the video never ended";
  if (!read.logged.empty()) {
    std::ifstream in(log);
    std::string console{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string root = resources.root().string();
    for (auto at = console.find(root); at != std::string::npos; at = console.find(root, at)) {
      console.replace(at, root.size(), "res");
    }
    EXPECT_NE(console.find(read.logged), std::string::npos) << "the debug console names it:\n" << console;
  }
  for (const char* file : read.files) {
    EXPECT_FALSE(fs::is_regular_file(resources.root() / file)) << file << " was replaced";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, NonRegularResource,
    ::testing::Combine(
        ::testing::Values(
            ReadFile{"NoteSample", {"samples/Guitar/40.ogg"}, "audio: cannot play samples/Guitar/40.ogg"},
            ReadFile{"MetronomeClick", {"audio/metronome_click.ogg"}, "audio: cannot start the metronome"},
            ReadFile{"MetronomeAccent", {"audio/metronome_accent.ogg"}, "audio: cannot start the metronome"},
            ReadFile{"BackingTrack", {"audio/backing_c_major.ogg"}, "audio: cannot load audio/backing_c_major.ogg"},
            ReadFile{"TrackTiming", {"audio/backing_c_major.json"}, ""},
            ReadFile{"Session",
                     {"sessions/1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml"},
                     "--LessonID -- cannot be read: 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7"},
            ReadFile{"Image", {"images/strings6.png", "images/strings6@2.png"}, "images: no file images/strings6.png"},
            ReadFile{"Font", {"fonts/Comfortaa-Bold.ttf"}, "fonts: no file res/fonts/Comfortaa-Bold.ttf"},
            ReadFile{"ThemeFile",
                     {"themes/theme_2/theme.json"},
                     "widgets: theme theme_2: no usable file themes/theme_2/theme.json"},
            ReadFile{"Video", {"videos/gettingstarted.mp4"}, "videos: no file videos/gettingstarted.mp4"}),
        ::testing::ValuesIn(testsupport::oddfiles::kInPlaceOfAFile)),
    [](const auto& info) { return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label; });

}  // namespace
}  // namespace nimbrel
