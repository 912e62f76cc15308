/*
 * Builds the home screen from tables of pictures and places, and ties its pictures to windows and
 * other scenes. Creation first drops the previous scene, then builds the elements, then starts the
 * music sheet and the turning stars. A tap does not act at once: it hands a timer key and an
 * action to deferAction. Leaving the scene cancels what is pending, stops the rotation and closes
 * the menu's windows.
 */
#include "screens/MainMenuScene.h"

#include "app/AppScene.h"
#include "app/DeferredAction.h"
#include "engine/input/ImageButton.h"
#include "engine/input/Tappable.h"
#include "screens/MenuWindows.h"

namespace nimbrel {

namespace {

// One row of the picture table. The size is the one before scaling, and the scale goes to both
// axes, so 609 by 166 at 0.9 shows at about 548 by 149.
struct Placed {
  const char* name;
  const char* file;
  double width, height, x, y, scale;
};

// The static pictures of the menu, in drawing order.
constexpr Placed kPictures[] = {
    {"background", "p1_background.png", 1024, 770, 512, 384, 1},
    {"orlend", "orlend.png", 180, 183, 140, 292.5, 1},
    {"note1", "note1.png", 51, 37, 205.5, 96.5, 1},
    {"note2", "note1.png", 51, 37, 819.5, 96.5, 1},
    {"selectInstrument", "selectinstrumen.png", 609, 166, 512, 92, 0.9},
    {"musicStand", "musicstand.png", 93, 160, 900.5, 575, 1},
};

// Where the instrument pickers stand, in drawing order; what each shows and
// does is the instrument's own.
struct PickerPlace {
  Instrument instrument;
  double width, height, x, y;
};

// A new row needs a picker in its instrument's facts: buildElements takes the picture, name and
// timer key from there and dereferences the picker without a check.
constexpr PickerPlace kPickers[] = {
    {Instrument::Guitar, 112, 337, 317, 486.5},
    {Instrument::Bass4, 106, 359, 460, 475.5},
    {Instrument::BariUke, 108, 263, 601, 523.5},
    {Instrument::Ukulele, 75, 211, 726.5, 549.5},
};

}  // namespace

// The lessons list keeps a reference to the catalogue, so oSQL must be set before the menu is
// constructed and must outlive it.
MainMenuScene::MainMenuScene(AppState& state) : state_(state), lessons_(newLessonList(*state.oSQL)) {}

void MainMenuScene::create(engine::Group& view) {
  // Every visit builds the menu afresh: the scene it came from goes entirely.
  const std::string previous = state_.engine.scenes().previousName();
  // The name is empty when no scene came before, and then there is nothing to purge or remove.
  if (!previous.empty()) {
    state_.engine.scenes().purgeScene(previous);
    state_.engine.scenes().removeScene(previous);
  }
  buildElements(view);
  // musicSheet is set by buildElements, so this must come after it.
  musicSheet->play(2000, 0, 1, 5);
  // The callback holds this scene's pointer. Keeping the listener in rotation_ ties it to the
  // scene, and exit resets it so that no frame turns the stars after the menu is left.
  rotation_ =
      engine::ScopedFrameListener(state_.engine.scheduler(), [this](const engine::FrameEvent&) { startRotation(); });
}

void MainMenuScene::enter(engine::Group& view) {
  (void)view;
  state_.AppLastScene = AppScene::MainMenu;
}

void MainMenuScene::exit(engine::Group& view) {
  (void)view;
  state_.cancelAllForSceneExit();
  rotation_.reset();
  // Windows opened here belong to the menu: they do not follow the user.
  closeWindows();
}

void MainMenuScene::startRotation() {
  // One unit a frame, whatever the time between frames, so the speed follows the frame rate.
  if (stars) stars->rotation += 1;
}

void MainMenuScene::buildElements(engine::Group& view) {
  const auto& d = state_.engine.display();
  const std::string& img = state_.imgDir;
  for (const Placed& p : kPictures) {
    auto image = d.newImage(&view, img + p.file, p.width, p.height);
    image->setName(p.name);
    image->x = p.x;
    image->y = p.y;
    image->xScale = image->yScale = p.scale;
  }
  for (const PickerPlace& p : kPickers) {
    const MenuPicker& picker = *factsOf(p.instrument).picker;
    const std::string file = img + std::string(picker.image);
    // The instrument and the key are copied into the callbacks, which run long after this loop has
    // ended.
    const Instrument instrument = p.instrument;
    const std::string key(picker.timerKey);
    // The same file serves both picture arguments, so a press does not change the look.
    auto button = engine::newImageButton(d, &view, file, file, p.width, p.height, [this, instrument, key] {
      deferAction(state_, key, [this, instrument] { openLessonsWindow(instrument); });
    });
    button->setName(std::string(picker.name));
    button->x = p.x;
    button->y = p.y;
  }

  const MenuPicker& sheet = *factsOf(Instrument::Main).picker;
  // A strip of five frames, each 100 by 51; create starts it playing.
  musicSheet = d.newFrameStrip(&view, img + std::string(sheet.image), {100, 51}, 5);
  musicSheet->setName(std::string(sheet.name));
  musicSheet->x = 901;
  musicSheet->y = 522.5;
  engine::makeTappable(*musicSheet, {[this, key = std::string(sheet.timerKey)] {
                                       deferAction(state_, key, [this] { openLessonsWindow(Instrument::Main); });
                                     },
                                     nullptr});

  stars = d.newImage(&view, img + "stars5.png", 75, 75);
  stars->setName("stars");
  stars->x = 900.5;
  stars->y = 292.5;
  engine::makeTappable(
      *stars, {[this] { deferAction(state_, "newTimer_stars", [this] { openRatingPopup(state_); }); }, nullptr});

  // Shared by the four plain buttons below. This helper may capture by reference because it is
  // called only while buildElements runs; the callback it makes outlives that call and so holds
  // its own copies of key and action.
  auto button = [&](const char* name, const char* file, double w, double h, double x, double y, double scale,
                    const char* key, std::function<void()> action) {
    const std::string path = img + file;
    auto b = engine::newImageButton(d, &view, path, path, w, h,
                                    [this, key = std::string(key), action] { deferAction(state_, key, action); });
    b->setName(name);
    b->x = x;
    b->y = y;
    b->xScale = b->yScale = scale;
  };
  button("butVideos", "video.png", 249, 235, 140, 520, 0.6, "newTimer_videos",
         [this] { gotoScene(state_.engine.scenes(), AppScene::Videos, engine::Transition::slideFromRight(300)); });
  button("butHelp", "pickhelp.png", 106, 85, 398, 719.5, 1, "newTimer_help",
         [this] { gotoScene(state_.engine.scenes(), AppScene::Help, engine::Transition::slideFromRight(200)); });
  button("butCopyright", "pickcopy.png", 106, 85, 512, 719.5, 1, "newTimer_copyright",
         [this] { openCopyrightWindow(); });
  button("butProgress", "pickprogress.png", 106, 85, 626, 719.5, 1, "newTimer_progress",
         [this] { gotoScene(state_.engine.scenes(), AppScene::Progress, engine::Transition::slideFromRight(200)); });
}

}  // namespace nimbrel
