/*
 * Builds the help and training video screens on a common base of background, title bar and home
 * button. Each scene purges the one before it when created, builds its content on entering, and on
 * leaving drops its key listener and, for help, the pending timer. Leaving for the main menu and
 * starting a video both go through deferAction.
 */
#include "screens/InfoScenes.h"

#include "app/AppScene.h"
#include "app/DeferredAction.h"
#include "engine/files/FileIO.h"
#include "engine/input/ImageButton.h"

namespace nimbrel {

namespace {

// An empty name means no scene came before, so there is nothing to purge.
void purgePrevious(AppState& state) {
  const std::string previous = state.engine.scenes().previousName();
  if (!previous.empty()) state.engine.scenes().purgeScene(previous);
}

// The home button and both video buttons of that screen defer their actions under this one key.
constexpr const char* kVideosKey = "newTimer_video";

}  // namespace

engine::KeyListener buildInfoScreen(AppState& state, engine::Group& view, const std::string& title,
                                    const std::string& homeKey) {
  const auto& d = state.engine.display();
  auto background = d.newImage(&view, state.imgDir + "p1_background.png", 1024, 770);
  background->setName("background");
  background->x = 512;
  background->y = 384;
  auto bar = d.newImage(&view, state.imgDir + "tabbar.png", 1026, 51);
  bar->setName("topBar");
  bar->x = 513;
  bar->y = 25;
  auto text = d.newText(&view, title, engine::fonts::RoundedBold, 32);
  text->setName("screenTitle");
  text->color = engine::Color::white();
  text->anchorX = text->anchorY = 0;
  text->x = 30;
  text->y = 5;
  const std::string home = state.imgDir + "home.png";
  AppState* s = &state;
  // Shared by the button and the key listener, so both leave in the same way. It captures the
  // address of the state, which must outlive them.
  auto goHome = [s, homeKey] {
    deferAction(*s, homeKey,
                [s] { gotoScene(s->engine.scenes(), AppScene::MainMenu, engine::Transition::slideFromRight(200)); });
  };
  auto button = engine::newImageButton(d, &view, home, home, 40, 40, goHome);
  button->setName("butHome");
  button->x = 956;
  button->y = 27;
  return state.engine.keys().add([goHome](engine::Key key) {
    if (key != engine::Key::Escape && key != engine::Key::Back) return false;
    goHome();
    return true;
  });
}

void HelpScene::create(engine::Group& view) {
  (void)view;
  purgePrevious(state_);
}

void HelpScene::enter(engine::Group& view) {
  keys_ = buildInfoScreen(state_, view, "Nimbrel Help", "newTimer_home");
  engine::Group* target = &view;
  // The callback holds the bare address of the view. exit resets the timer, so leaving within the
  // half second drops the callback before it can use a view that is gone.
  pendingSlides_ = state_.engine.scheduler().after(kSlidesDelayMs, [this, target] { showSlides(*target); });
}

void HelpScene::showSlides(engine::Group& view) {
  const auto& d = state_.engine.display();
  slides = d.newScrollView(&view, 920, 760);
  slides->setName("helpSlides");
  slides->anchorX = slides->anchorY = 0;
  slides->x = 50;
  slides->y = 40;
  // The mask is centred on the view's reference point, its top-left corner here.
  d.setMask(*slides, "help/helpmask.png", 920, 760);
  // Half of 920 and half of 760, which moves the mask's centre from the corner to the middle of
  // the view.
  slides->mask->x = 460;
  slides->mask->y = 380;
  for (int i = 0; i < 4; ++i) {
    auto slide = d.newImage(slides.get(), "help/slide" + std::to_string(i + 1) + ".png", 920, 760);
    slide->setName("slide" + std::to_string(i + 1));
    slide->x = 460;
    // Centres lie at 400, 1170, 1940 and 2710. With slides 760 high, the step of 770 leaves 10
    // units between them, and the first starts at 20.
    slide->y = 400 + 770.0 * i;
  }
  // The bar and the home button stay above the slides.
  for (const char* name : {"topBar", "screenTitle", "butHome"}) {
    if (auto object = view.findByName(name)) object->toFront();
  }
}

void HelpScene::exit(engine::Group& view) {
  (void)view;
  pendingSlides_.reset();
  keys_.reset();
}

void VideosScene::create(engine::Group& view) {
  (void)view;
  purgePrevious(state_);
}

void VideosScene::enter(engine::Group& view) {
  keys_ = buildInfoScreen(state_, view, "Nimbrel Training Videos", kVideosKey);
  const auto& d = state_.engine.display();
  struct Entry {
    const char* name;
    const char* image;
    const char* video;
    double x;
  };
  for (const Entry& e : {Entry{"butGettingStarted", "getstarted.png", "videos/gettingstarted.mp4", 297},
                         Entry{"butWalkingScales", "walkscale.png", "videos/walkingscales.mp4", 727}}) {
    const std::string image = state_.imgDir + e.image;
    // A copy for the lambdas to capture, so the press does not depend on the local entry.
    const std::string video = e.video;
    auto button = engine::newImageButton(d, &view, image, image, 370, 300, [this, video] {
      deferAction(state_, kVideosKey, [this, video] { play(video); });
    });
    button->setName(e.name);
    button->x = e.x;
    button->y = 410;
  }
}

void VideosScene::exit(engine::Group& view) {
  (void)view;
  keys_.reset();
}

// A missing file is only logged and still handed to the player, so the session ends by the usual
// path. The end callback captures the state rather than the scene, so it does not need the scene
// to be alive.
void VideosScene::play(const std::string& file) {
  AppState* s = &state_;
  auto path = state_.engine.files().resourcePath(file);
  // The player ends a file it cannot play at once.
  if (!path || !engine::fileExists(*path)) state_.debug("videos: no file " + file);
  state_.engine.video().play(path.value_or(file), [s] {
    if (s->console) *s->console << "video session ended\n";
  });
}

}  // namespace nimbrel
