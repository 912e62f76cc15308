/*
 * Runs the practice screen for one lesson: it builds the two bars and the fretboard, loads the
 * lesson and moves through its positions by button, key or loop. Once the lesson is up, those
 * moves go through step, which ends what is playing, draws the new position and takes a listening
 * run along. Playing a position and listening to the player exclude each other, so each stops the
 * other before it starts. The loop counts bars of the backing track when its timing can be relied
 * on, and timer ticks otherwise. What create hangs on the shared AppState, destroy takes off
 * again.
 */
#include "session/JamSessionScene.h"

#include <cstdio>

#include "app/AppScene.h"
#include "app/DeferredAction.h"
#include "catalogue/NoteSample.h"
#include "engine/input/Tappable.h"
#include "session/ListenResultPanel.h"
#include "session/PracticeRecordDump.h"

namespace nimbrel {

namespace {
constexpr double kLoopTickMs = 1020;
constexpr double kLessonTitleLeft = 100;
constexpr double kTitleTop = 5;
constexpr double kTopBarMiddle = 25;
constexpr double kCountDownLeft = 850;
constexpr double kLessonNameGap = 18;
constexpr engine::Color kLessonNameColour{205, 205, 205, 255};
constexpr double kPlayButtonX = 640;
constexpr double kListenButtonX = 795;
// How long a result shows before the loop moves on and listens again.
constexpr double kListenNextMs = 3000;
constexpr double kHeardLineMs = 4000;
// A microphone that gives nothing for this long is not letting the app hear
// (a page not allowed to use it, a device gone).
constexpr double kSilentMicrophoneMs = 3000;
constexpr engine::Color kHeardColour{150, 235, 150, 255};
// What keeps listen mode from hearing the player.
constexpr engine::Color kWarningColour{255, 196, 92, 255};
constexpr double kHomeButtonLeft = 936;
// Without a track's timing the metronome keeps the tracks' own tempo.
constexpr double kDefaultBpm = 90;
constexpr const char* kMetronomeClick = "audio/metronome_click.ogg";
constexpr const char* kMetronomeAccent = "audio/metronome_accent.ogg";
constexpr double kPlayButtonSize = 48;
constexpr const char* kListenMeterSection = "listenMeter";
constexpr double kPressedAlpha = 0.6;

// The bottom bar of a Kindle Fire sits higher, above its own soft keys.
double deviceOffset(const engine::Device& device) {
  // One model gets an offset; for it the bottom bar and its buttons move up together, the bar from
  // 742 to 742 - 22 = 720.
  return device.platformName() == "Android" && device.model() == "Kindle Fire" ? 22 : 0;
}
}  // namespace

JamSessionScene::JamSessionScene(AppState& app)
    : app_(app),
      fretboard_(app),
      player_(app.engine.scheduler(), {.sound = [this](int midi) { soundPlayedNote(midi); },
                                       .light = [this](int midi, bool lit) { fretboard_.light(midi, lit); },
                                       .silence = [this] { silenceNotes(); },
                                       .ended = [this] { showPlaying(false); }}),
      listen_(app, fretboard_,
              {.changed = [this] { showHeardCount(); },
               .finished = [this](const ListenResult& result) { listenDone(result); }}),
      visit_(app.engine.scheduler(), app.engine.device()) {
  fretboard_.setTitleText = [this](const std::string& text, double left) { setTitleText(text, left); };
  fretboard_.onNoteTapped = [this](const MarkedNote& note) {
    // The voice of a tapped note is not kept in playedVoice_, so a run that plays meanwhile does
    // not cut it off.
    soundNote(note.midi);
    fretboard_.pulse(note);
  };
}

JamSessionScene::~JamSessionScene() = default;

void JamSessionScene::create(engine::Group& view) {
  view_ = &view;
  // 1. The empty note sheet is made with the fretboard object.
  // 2. Every visit starts afresh: the scene it came from goes entirely.
  const std::string previous = app_.engine.scenes().previousName();
  if (!previous.empty()) app_.engine.scenes().removeScene(previous);
  // 3.
  app_.AppLastScene = AppScene::JamSession;
  // 4.
  auto background = app_.engine.display().newRect(&view, app_.screenWidth, app_.screenHeight);
  background->setName("background");
  background->anchorX = background->anchorY = 0;
  background->fill = engine::Color::white();
  background->stroke = engine::Color::white();
  background->strokeWidth = 3;
  buildTopBar(view);
  buildFretboard(view);
  buildNavigationBar(view);
  // 5.
  fretboard_.createRootTarget();
  // Has to come before the lesson is loaded: drawing position 1 writes the title, and
  // placeLessonName then fits whatever lessonName_ holds. Without a database or a description the
  // name stays as it was.
  if (app_.oSQL) {
    if (auto description = catalogueDescription(*app_.oSQL, app_.AppIDCode))
      lessonName_ = lessonNameOf(*description, app_.SelectedInstrument);
  }
  // 6. and 7. Loading the lesson draws position 1; drawing it again would
  // only make its notes a second time.
  loadSelectedLesson(app_, session_, *this, app_.AppIDCode + ".xml", app_.LessonType);
  // A request to open at a certain position: in a lesson of 5, a 3 is drawn here, while 0, 1 or 9
  // leave position 1 on screen. It is set back to 0 below, so it holds for one visit.
  if (app_.StartPosition > 1 && app_.StartPosition <= session_.positionCount) {
    session_.currentPosition = app_.StartPosition;
    drawPosition(session_.currentPosition);
  }
  app_.StartPosition = 0;
  // Needs the track's name from the loaded lesson, and has to be there before the audio settings
  // are applied, since the metronome takes its beat from it.
  timing_ = trackTimingFor(app_.engine.files(), session_.backingTrackFile);
  // 8.
  applyAudioSetting();
  // 9.
  rotation_ = engine::ScopedFrameListener(app_.engine.scheduler(),
                                          [this](const engine::FrameEvent&) { fretboard_.startRotation(); });
  // These hooks capture the scene but live in the AppState, so destroy must clear them. The two
  // for practice take and give back the Suspended hold, as exit and enter do with Hidden; each
  // pair has to stay matched.
  app_.stopPlaying = [this] { stopPlaying(); };
  app_.stopListening = [this] { stopListening(); };
  visit_.begin(app_.practiceLog.get(), app_.AppIDCode, app_.SelectedInstrument, session_.currentPosition);
  app_.practiceAway = [this] {
    visit_.hold(VisitRecorder::Hold::Suspended);
    visit_.write();
  };
  app_.practiceBack = [this] { visit_.release(VisitRecorder::Hold::Suspended); };
  // From the first visit on; the record outlives the scene.
  app_.engine.setDumpSection("practiceRecord", [app = &app_] { return practiceRecordToJson(app->practiceLog.get()); });
  // Unlike the section above, this one captures the scene, so destroy has to remove it.
  app_.engine.setDumpSection(kListenMeterSection, [this] { return meter_ ? meter_->toJson() : nlohmann::json(); });
}

void JamSessionScene::enter(engine::Group& view) {
  (void)view;
  keys_ = app_.engine.keys().add([this](engine::Key key) { return onKey(key); });
  visit_.release(VisitRecorder::Hold::Hidden);
}

void JamSessionScene::exit(engine::Group& view) {
  (void)view;
  rotation_.reset();
  keys_.reset();
  visit_.hold(VisitRecorder::Hold::Hidden);
  visit_.write();
}

// The hooks in the AppState go first, as they would call into a scene being taken down. Sound,
// listening, timers and frame listeners, whose callbacks capture `this`, are stopped before the
// track is released and the fretboard lets go of its images. view_ becomes null at the end, and
// the methods that draw test it.
void JamSessionScene::destroy(engine::Group& view) {
  (void)view;
  keys_.reset();
  app_.stopPlaying = nullptr;
  app_.stopListening = nullptr;
  app_.practiceAway = nullptr;
  app_.practiceBack = nullptr;
  visit_.end();
  stopPlaying();
  stopListening();
  listenNext_.reset();
  heardLineTimer_.reset();
  hideListenMeter();
  app_.engine.removeDumpSection(kListenMeterSection);
  app_.engine.audio().stopMetronome();
  loopOn_ = false;
  myLoopTimer.reset();
  barWatch_.reset();
  barLoop_.reset();
  spinLoop_.reset();
  rotation_.reset();
  app_.debug("jamsession destroyed");
  app_.cancelAllForSceneExit();
  fretboard_.clearNotes();
  if (backingTrack_) {
    app_.engine.audio().release(*backingTrack_);
    backingTrack_.reset();
  }
  fretboard_.release();
  if (app_.GUI) app_.GUI->destroy(kSettingsWindow);
  view_ = nullptr;
}

void JamSessionScene::setTitleText(const std::string& text, double left) {
  if (!sessionTitle) return;
  sessionTitle->setText(text);
  sessionTitle->x = left;
  // A new title has another width or left edge, so what stands after it has to be placed again.
  placeLessonName();
}

void JamSessionScene::placeLessonName() {
  if (!lessonName || !sessionTitle) return;
  const auto title = sessionTitle->contentSize();
  lessonName->y = kTitleTop + title.height / 2;
  // buildTopBar calls this once before it has made heardText, hence the test. The lesson name and
  // the heard line share one place and start at the same x.
  if (heardText) {
    heardText->x = sessionTitle->x + title.width + kLessonNameGap;
    heardText->y = lessonName->y;
  }
  // Room up to the countdown, whose numbers start at its left edge.
  fitLessonName(*lessonName, lessonName_, sessionTitle->x + title.width + kLessonNameGap,
                kCountDownLeft - kLessonNameGap);
}

void JamSessionScene::drawPosition(int position) {
  if (view_) fretboard_.drawPosition(session_.sessionPositions, position, *view_);
}

std::shared_ptr<engine::ImageButton> JamSessionScene::button(engine::Group& view, const char* name,
                                                             const std::string& file, double w, double h, double x,
                                                             double y, std::function<void()> onRelease) {
  const std::string path = app_.imgDir + file;
  auto b = engine::newImageButton(app_.engine.display(), &view, path, path, w, h, std::move(onRelease));
  b->setName(name);
  b->x = x;
  b->y = y;
  return b;
}

void JamSessionScene::buildTopBar(engine::Group& view) {
  const auto& d = app_.engine.display();
  topBar = d.newImage(&view, app_.imgDir + "tabbar.png", 1026, 51);
  topBar->setName("topBar");
  topBar->x = 513;
  topBar->y = kTopBarMiddle;

  sessionTitle = d.newText(&view, "Session Title", engine::fonts::RoundedBold, 32);
  sessionTitle->setName("sessionTitle");
  sessionTitle->color = engine::Color::white();
  sessionTitle->anchorX = sessionTitle->anchorY = 0;
  sessionTitle->x = kLessonTitleLeft;
  sessionTitle->y = kTitleTop;

  countDownText = d.newText(&view, "", engine::fonts::RoundedBold, 32);
  countDownText->setName("countDownText");
  countDownText->color = engine::Color::white();
  countDownText->anchorX = countDownText->anchorY = 0;
  countDownText->x = kCountDownLeft;
  countDownText->y = kTitleTop;

  lessonName = d.newText(&view, "", engine::fonts::SystemBold, kLessonNameSize);
  lessonName->setName("lessonName");
  lessonName->color = kLessonNameColour;
  lessonName->anchorX = 0;
  lessonName->anchorY = 0.5;
  placeLessonName();

  heardText = d.newText(&view, "", engine::fonts::SystemBold, kLessonNameSize);
  heardText->setName("heardText");
  heardText->color = kHeardColour;
  heardText->anchorX = 0;
  heardText->anchorY = 0.5;
  heardText->visible = false;

  meter_.emplace(d, view);

  butHome = button(view, "butHome", "home.png", 40, 40, 956, 27, [this] { goHome(); });
}

void JamSessionScene::goHome() {
  deferAction(app_, "newTimer_home", [this] {
    stopPlaying();
    stopListening();
    app_.engine.audio().stopMetronome();
    // The track is stopped here but stays loaded; destroy releases it.
    if (backingTrack_) app_.engine.audio().stop(kBackingTrackChannel);
    gotoScene(app_.engine.scenes(), AppScene::MainMenu, engine::Transition::slideFromLeft(200));
  });
}

void JamSessionScene::buildFretboard(engine::Group& view) {
  fretboard_.build(view);
  spinLoop_ =
      engine::ScopedFrameListener(app_.engine.scheduler(), [this](const engine::FrameEvent&) { spinLoopButton(); });
}

void JamSessionScene::buildNavigationBar(engine::Group& view) {
  const double k = deviceOffset(app_.engine.device());
  navigationBar = app_.engine.display().newImage(&view, app_.imgDir + "tabbar.png", 1026, 51);
  navigationBar->setName("navigationBar");
  navigationBar->x = 511;
  navigationBar->y = 742 - k;

  butPrev = button(view, "butPrev", "butprev.png", 48, 47, 95, 743 - k, [this] { stepBack(); });
  butNext = button(view, "butNext", "butnext.png", 48, 47, 220, 743 - k, [this] { stepOn(); });
  butLoop = button(view, "butLoop", "butloop.png", 45, 48, 350, 742 - k, [this] { switchLoop(); });
  butRestart = button(view, "butRestart", "butrestart.png", 44, 42, 509, 742 - k, [this] {
    deferAction(app_, "newTimer_Restart", [this] {
      resetCountdown();
      step(1);
    });
  });
  buildPlayButton(view, 742 - k);
  buildListenButton(view, 742 - k);
  butSet = button(view, "butSet", "butset.png", 50, 48, 953, 741 - k, [this] {
    deferAction(app_, "newTimer_Settings", [this] {
      stopPlaying();
      stopListening();
      app_.engine.audio().stopMetronome();
      // Paused and not stopped, so that applyTrackSetting can resume the loaded track from where
      // it stood.
      if (backingTrack_) app_.engine.audio().pause(kBackingTrackChannel);
      loopOn_ = false;
      // Removes the loop's timer or bar watch and empties the countdown, so no step happens behind
      // the settings window.
      if (view_) setLoop(false, *view_);
      showSettingsWindow();
    });
  });
}

// A bar button of two glyphs, the first shown at rest and the second while
// what it starts goes on.
std::shared_ptr<engine::Group> JamSessionScene::twoGlyphButton(engine::Group& view, const TwoGlyphs& glyphs, double x,
                                                               double y, std::function<void()> onTap) {
  const auto& d = app_.engine.display();
  auto button = d.newGroup(&view);
  button->setName(glyphs.name);
  button->x = x;
  button->y = y;
  // The order of these two images is a rule: showGoing finds them by index, the resting glyph at 0
  // and the going one at 1.
  auto rest = d.newImage(button.get(), app_.imgDir + glyphs.restFile, kPlayButtonSize, kPlayButtonSize);
  rest->setName(glyphs.restName);
  auto going = d.newImage(button.get(), app_.imgDir + glyphs.goingFile, kPlayButtonSize, kPlayButtonSize);
  going->setName(glyphs.goingName);
  going->visible = false;
  // The handler belongs to the button, so a strong pointer inside it could keep the button alive
  // through itself.
  std::weak_ptr<engine::Group> weak = button;
  engine::makeTappable(*button, {std::move(onTap), [weak](bool pressed) {
                                   if (auto b = weak.lock()) b->alpha = pressed ? kPressedAlpha : 1;
                                 }});
  return button;
}

void JamSessionScene::showGoing(engine::Group* button, bool going) {
  if (!button || button->size() < 2) return;
  button->at(0)->visible = !going;
  button->at(1)->visible = going;
}

void JamSessionScene::buildPlayButton(engine::Group& view, double y) {
  butPlay = twoGlyphButton(view, {"butPlay", "butplay.png", "butPlayGlyph", "butstop.png", "butStopGlyph"},
                           kPlayButtonX, y, [this] { playPosition(); });
}

void JamSessionScene::showPlaying(bool playing) { showGoing(butPlay.get(), playing); }

void JamSessionScene::playPosition() {
  if (player_.playing()) {
    stopPlaying();
    return;
  }
  // A second tap has returned above, so from here a run is to start. Listening ends even when the
  // position turns out to have no notes.
  stopListening();
  const std::vector<int> run = runOrder(fretboard_.shownNotes());
  if (run.empty()) return;
  // Comes before play, so that an end reported through the `ended` callback, however soon, is the
  // last word on the glyph.
  showPlaying(true);
  player_.play(run);
  visit_.played();
}

// The glyph is not touched here: in this scene's code the player's `ended` callback is what sets
// it back.
void JamSessionScene::stopPlaying() { player_.stop(); }

void JamSessionScene::buildListenButton(engine::Group& view, double y) {
  butListen =
      twoGlyphButton(view, {"butListen", "butlisten.png", "butListenGlyph", "butlistening.png", "butListeningGlyph"},
                     kListenButtonX, y, [this] { listenToPosition(); });
}

void JamSessionScene::showListening(bool listening) { showGoing(butListen.get(), listening); }

void JamSessionScene::showHeardLine(const std::string& line, HeardLine kind) {
  // Cancels the clearing of an earlier line, which would otherwise wipe the new one before its
  // time.
  heardLineTimer_.reset();
  heardLine_ = line;
  heardKind_ = kind;
  fitHeardLine();
}

// Fits from the stored heardLine_, so it can be called again whenever the room changes. The line
// and the lesson name take turns in one place: an empty line brings the name back.
void JamSessionScene::fitHeardLine() {
  if (!heardText || !lessonName) return;
  heardText->color = heardKind_ == HeardLine::Warning ? kWarningColour : kHeardColour;
  const bool meterShown = meter_ && meter_->shown().visible;
  const double right = meterShown ? meter_->left() - kLessonNameGap : titleBarRight();
  fitTitleLine(*heardText, heardLine_, heardText->x, right);
  heardText->visible = !heardLine_.empty();
  lessonName->visible = heardLine_.empty();
}

// With the loop on, the countdown needs its place and the limit is 850 - 18 = 832; with it off,
// the room reaches to the home button, 936 - 18 = 918.
double JamSessionScene::titleBarRight() const { return (loopOn_ ? kCountDownLeft : kHomeButtonLeft) - kLessonNameGap; }

void JamSessionScene::showListenMeter() {
  if (!meter_) return;
  // The meter has to be visible before the bar is fitted again, because fitHeardLine ends the line
  // at the meter's left edge only while it shows.
  meter_->show(app_.engine.scheduler().nowMs());
  refitTitleBar();
  meterFeed_ =
      engine::ScopedFrameListener(app_.engine.scheduler(), [this](const engine::FrameEvent&) { feedListenMeter(); });
}

void JamSessionScene::feedListenMeter() {
  // The feed ends itself: when a run is over without this having been called, the next frame puts
  // the meter away and drops the listener.
  if (!meter_ || !listen_.active()) {
    hideListenMeter();
    return;
  }
  const ListenMode::Hearing hearing = listen_.hearing();
  meter_->update({.levelDb = hearing.levelDb, .midi = hearing.midi}, app_.engine.scheduler().nowMs());
}

void JamSessionScene::hideListenMeter() {
  // Ahead of the early return, so the frame listener goes even when no meter is showing. The line
  // is fitted again at the end, as it gets the meter's room back.
  meterFeed_.reset();
  if (!meter_ || !meter_->shown().visible) return;
  meter_->hide();
  fitHeardLine();
}

void JamSessionScene::refitTitleBar() {
  if (meter_) meter_->place(titleBarRight() - ListenMeter::kWidth, kTopBarMiddle);
  fitHeardLine();
}

void JamSessionScene::showHeardCount() {
  const auto& record = app_.listening;
  showHeardLine("Heard " + std::to_string(record.heard.size()) + " of " + std::to_string(record.expected.size()));
}

// Switches listening on or off for the position on screen. Before a start it clears what an
// earlier run may have left: the pending move to the next position, the result panel and the
// meter.
void JamSessionScene::listenToPosition() {
  if (listen_.active()) {
    stopListening();
    return;
  }
  stopPlaying();
  listenNext_.reset();
  awaitingNext_ = false;
  hideListenResult();
  hideListenMeter();
  switch (listen_.start(runOrder(fretboard_.shownNotes()))) {
    case ListenMode::Start::Listening: {
      showListening(true);
      showListenMeter();
      showHeardCount();
      const double started = app_.engine.scheduler().nowMs();
      micWatch_ = app_.engine.scheduler().every(1000, [this, started](const engine::TimerEvent&) {
        if (!listen_.active()) return;
        // Until something has been heard, the silence is measured from the start of the run. With
        // a check each second and a limit of 3000 ms, a microphone silent from the start brings
        // the warning after about three seconds.
        const double last = listen_.lastHeardMs().value_or(started);
        if (app_.engine.scheduler().nowMs() - last >= kSilentMicrophoneMs)
          showHeardLine("The microphone gives no sound: allow Nimbrel to use it", HeardLine::Warning);
      });
      return;
    }
    case ListenMode::Start::NoMicrophone:
      showHeardLine("No microphone found: connect one to play along", HeardLine::Warning);
      break;
    case ListenMode::Start::NoDetector:
      showHeardLine("Listening is not available on this device", HeardLine::Warning);
      break;
    case ListenMode::Start::NothingToHear:
      showHeardLine("This position has no notes to play", HeardLine::Warning);
      break;
  }
  app_.debug("listen: cannot start");
  // Only failed starts get here, as a successful one returns above. The timer must be set after
  // the warning is shown, since showHeardLine resets it, and it leaves the line alone if a run has
  // begun by then.
  heardLineTimer_ = app_.engine.scheduler().after(kHeardLineMs, [this] {
    if (!listen_.active()) showHeardLine("");
  });
}

void JamSessionScene::stopListening() {
  // Read before the stop, which ends the run. The line is cleared only if there was a run, so a
  // warning such as the missing microphone's keeps its time when this is called with nothing
  // active.
  const bool wasListening = listen_.active();
  listen_.stop();
  micWatch_.reset();
  listenNext_.reset();
  awaitingNext_ = false;
  showListening(false);
  hideListenMeter();
  if (wasListening) showHeardLine("");
}

void JamSessionScene::listenDone(const ListenResult& result) {
  showListening(false);
  micWatch_.reset();
  hideListenMeter();
  visit_.listened(result);
  if (view_) {
    listenResult = makeListenResultPanel(app_.engine.display(), view_, result);
    // The root's target lies above the scene; the panel hides it while it shows.
    if (fretboard_.rootTarget) {
      // Remembers whether the target was showing, so that hideListenResult does not bring back one
      // that was hidden already.
      targetUnderResult_ = fretboard_.rootTarget->visible;
      fretboard_.rootTarget->visible = false;
    }
    listenResult->setName("listenResult");
    engine::makeTappable(*listenResult, {[this] { hideListenResult(); }, nullptr});
  }
  if (!loopOn_) return;
  // With the loop on, the result stays for kListenNextMs and then the next position is taken. A
  // step, a stop or a new start before that resets listenNext_ and cancels the move.
  awaitingNext_ = true;
  listenNext_ = app_.engine.scheduler().after(kListenNextMs, [this] {
    awaitingNext_ = false;
    resetCountdown();
    step(nextPosition(session_.currentPosition, session_.positionCount));
    // step takes up listening again only when a run was active; this one has finished, so it is
    // started here, after the new position's notes have been drawn.
    listenToPosition();
  });
}

void JamSessionScene::hideListenResult() {
  if (!listenResult) return;
  listenResult->removeSelf();
  listenResult.reset();
  if (fretboard_.rootTarget && targetUnderResult_) fretboard_.rootTarget->visible = true;
  targetUnderResult_ = false;
  // Closing the panel also clears the last count, unless a run is active, whose own line must
  // stay.
  if (!listen_.active()) showHeardLine("");
}

std::optional<engine::VoiceId> JamSessionScene::soundNote(int midi) {
  const std::string file = noteSampleFile(app_.SelectedInstrument, midi);
  const auto path = app_.engine.files().resourcePath(file);
  const auto voice = path ? app_.engine.audio().playSample(*path) : std::nullopt;
  if (!voice) app_.debug("audio: cannot play " + file);
  return voice;
}

// Each note of a played position stops the one before, as a player's
// fingers do, so the run is heard note by note rather than as a chord.
void JamSessionScene::soundPlayedNote(int midi) {
  silenceNotes();
  playedVoice_ = soundNote(midi);
}

void JamSessionScene::silenceNotes() {
  if (playedVoice_) app_.engine.audio().stopVoice(*playedVoice_);
  // Forgotten once stopped, so a later call does not stop the same voice again.
  playedVoice_.reset();
}

void JamSessionScene::stepBack() {
  deferAction(app_, "newTimer_PrevTouch", [this] {
    resetCountdown();
    step(previousPosition(session_.currentPosition, session_.positionCount));
  });
}

void JamSessionScene::stepOn() {
  deferAction(app_, "newTimer_next", [this] {
    resetCountdown();
    step(nextPosition(session_.currentPosition, session_.positionCount));
  });
}

void JamSessionScene::switchLoop() {
  stopPlaying();
  // Changed before refitTitleBar is called, as titleBarRight reads it to decide whether the
  // countdown needs room.
  loopOn_ = !loopOn_;
  if (view_) setLoop(loopOn_, *view_);
  refitTitleBar();
}

bool JamSessionScene::onKey(engine::Key key) {
  // The keys use the same methods as the buttons, so the arrows are deferred and reset the
  // countdown just as taps do.
  switch (key) {
    case engine::Key::Escape:
    case engine::Key::Back: goHome(); return true;
    case engine::Key::Left: stepBack(); return true;
    case engine::Key::Right: stepOn(); return true;
    case engine::Key::Space: switchLoop(); return true;
    case engine::Key::F11: return false;
  }
  return false;
}

// The one way to another position while the scene is up. It also cancels a waiting move to the
// next position and puts the result panel away. The countdown is left to the callers: a move by
// hand resets it first, so the new position gets its full time.
void JamSessionScene::step(int position) {
  stopPlaying();
  const bool listening = listen_.active();
  // Calls stop on listen_ itself and not stopListening, since the run is to go on:
  // listenToPosition, at the end, starts it afresh. That must follow the drawing, because the
  // notes to expect are read from the fretboard.
  if (listening) listen_.stop();
  listenNext_.reset();
  awaitingNext_ = false;
  hideListenResult();
  session_.currentPosition = position;
  visit_.moveTo(position);
  drawPosition(position);
  // A run goes on with the position the player moved to.
  if (listening) listenToPosition();
}

void JamSessionScene::resetCountdown() {
  countdown_ = app_.settings.Loop_value;
  // In bar mode a new group starts from the bar under way. With 4 beats a bar and 2 bars a step, a
  // reset at beat 5 (bar 1) ends the group at beat (1 + 2) * 4 = 12, so 7 beats are left. If the
  // track gives no position, the group goes on as it was.
  if (barLoop_) {
    if (const auto at = app_.engine.audio().streamSeconds(kBackingTrackChannel)) barLoop_->restart(*at);
  }
}

bool JamSessionScene::barsUsable() const {
  auto& audio = app_.engine.audio();
  // Bars can be counted only if the setting asks for them, the timing is known, and a loaded track
  // with sound switched on gives its position. When one is missing, setLoop falls back to the
  // timer.
  if (!app_.practice.LoopBars || !timing_ || !backingTrack_ || !app_.settings.AudioSet ||
      !audio.streamSeconds(kBackingTrackChannel).has_value()) {
    return false;
  }
  // A track of another length than its timing (cut short, or longer) has
  // its bars elsewhere than the timing says: the seconds loop steps instead.
  const std::optional<double> length = audio.lengthSeconds(*backingTrack_);
  if (length && timingFitsLength(*timing_, *length)) return true;
  std::string line = "loop: the length of " + session_.backingTrackFile + " is not known";
  if (length) {
    char text[200];
    // snprintf cuts the text to the buffer, so a long file name shortens the message and cannot
    // overrun it.
    std::snprintf(text, sizeof text, "loop: %s lasts %.3f s, its timing says %.3f s", session_.backingTrackFile.c_str(),
                  *length, timing_->loopSeconds());
    line = text;
  }
  app_.debug(line + "; the loop counts seconds");
  return false;
}

void JamSessionScene::startBarLoop() {
  // timing_ is read without a test: barsUsable must have returned true just before, as in setLoop.
  const BarGrid grid{timing_->beatSeconds(), timing_->beatsPerBar, timing_->firstDownbeatSeconds};
  barLoop_.emplace(grid, app_.practice.BarsPerStep);
  barLoop_->restart(app_.engine.audio().streamSeconds(kBackingTrackChannel).value_or(0));
  // The position of the track is read every frame: a step comes at most a
  // frame after its bar line.
  barWatch_ = engine::ScopedFrameListener(app_.engine.scheduler(), [this](const engine::FrameEvent&) { watchBars(); });
  // Called once right away, so the number of beats shows without waiting for the next frame.
  watchBars();
}

void JamSessionScene::watchBars() {
  if (!barLoop_) return;
  const auto at = app_.engine.audio().streamSeconds(kBackingTrackChannel);
  if (!at) return;
  // Runs even while listening holds the loop. BarLoop notices a wrap-around by a position earlier
  // than the last, so leaving out updates could miss one. A step that falls due during the hold is
  // dropped and not made up afterwards.
  const BarLoop::Tick tick = barLoop_->update(*at);
  if (listenHoldsLoop()) return;
  // No resetCountdown here: update has already set the end of the next group, counted from the
  // downbeat just passed.
  if (tick.step) step(nextPosition(session_.currentPosition, session_.positionCount));
  countDownText->setText(std::to_string(tick.beatsLeft));
}

void JamSessionScene::setLoop(bool on, engine::Group& view) {
  (void)view;
  // Both ways of counting are cleared or replaced on each call, so the bar watch and the timer do
  // not run side by side.
  barWatch_.reset();
  barLoop_.reset();
  if (on && barsUsable()) {
    myLoopTimer.reset();
    startBarLoop();
  } else if (on) {
    resetCountdown();
    myLoopTimer.reset();
    myLoopTimer = app_.engine.scheduler().every(kLoopTickMs, [this](const engine::TimerEvent&) {
      if (listenHoldsLoop()) return;
      countdown_ -= 1;
      // With Loop_value 4 the ticks show 3, 2 and 1, and the fourth steps, so a position lasts 4 *
      // 1020 = 4080 ms. A value of 1 or less steps on each tick.
      if (countdown_ >= 1) {
        countDownText->setText(std::to_string(countdown_));
        return;
      }
      resetCountdown();
      step(nextPosition(session_.currentPosition, session_.positionCount));
    });
  } else {
    myLoopTimer.reset();
    countDownText->setText("");
  }
}

void JamSessionScene::spinLoopButton() {
  if (!loopOn_ || !butLoop) return;
  // Ten degrees on every third frame: a full turn takes 36 * 3 = 108 frames. Nothing turns the
  // button back, so it rests at the angle where the loop was switched off.
  if (++frameCounter_ >= 3) {
    butLoop->rotation += 10;
    frameCounter_ = 0;
  }
}

void JamSessionScene::applyAudioSetting() {
  // The track comes first, because applyMetronome follows it only if it has been loaded.
  applyTrackSetting();
  applyMetronome();
}

void JamSessionScene::applyTrackSetting() {
  auto& audio = app_.engine.audio();
  if (app_.settings.AudioSet) {
    if (!backingTrack_) {
      if (session_.backingTrackFile.empty()) return;
      const std::string file = app_.audioDir + session_.backingTrackFile;
      auto path = app_.engine.files().resourcePath(file);
      if (path) backingTrack_ = audio.loadStream(*path);
      // A track that is not there, or does not decode, leaves the lesson silent.
      if (!backingTrack_) {
        app_.debug("audio: cannot load " + file);
        return;
      }
      // Tempo is a percentage, so 80 becomes 0.8. It is set before play, so the track starts at
      // that speed.
      audio.setTempo(kBackingTrackChannel, app_.practice.Tempo / 100.0);
      audio.play(*backingTrack_, kBackingTrackChannel, -1);
    } else {
      // Already loaded by an earlier call: the tempo is set again, as it may have changed, and the
      // paused track goes on.
      audio.setTempo(kBackingTrackChannel, app_.practice.Tempo / 100.0);
      audio.resume(kBackingTrackChannel);
    }
  } else if (backingTrack_) {
    audio.pause(kBackingTrackChannel);
  }
}

void JamSessionScene::applyMetronome() {
  auto& audio = app_.engine.audio();
  // Stops the metronome whatever the setting, so switching it off needs no more than this, and a
  // change of tempo or track starts it anew.
  audio.stopMetronome();
  if (!app_.practice.Metronome) return;
  const auto click = app_.engine.files().resourcePath(kMetronomeClick);
  const auto accent = app_.engine.files().resourcePath(kMetronomeAccent);
  if (!click || !accent) {
    app_.debug("audio: no metronome sounds");
    return;
  }
  engine::MetronomeBeats beats;
  beats.click = *click;
  beats.accent = *accent;
  beats.beatsPerBar = timing_ ? timing_->beatsPerBar : 4;
  const double bpm = timing_ ? timing_->bpm : kDefaultBpm;
  if (backingTrack_ && app_.settings.AudioSet && timing_) {
    // On the track's own beats, which its tempo moves.
    beats.beatSeconds = timing_->beatSeconds();
    beats.firstBeatSeconds = timing_->firstDownbeatSeconds;
    beats.followChannel = kBackingTrackChannel;
  } else {
    // There is no track to follow here, so the tempo goes into the beat itself: 90 beats a minute
    // at 50 per cent gives 60 / 45 = 1.33 s. A known timing still supplies its bpm when the sound
    // is off.
    beats.beatSeconds = 60.0 / (bpm * app_.practice.Tempo / 100.0);
  }
  if (!audio.startMetronome(beats)) app_.debug("audio: cannot start the metronome");
}

}  // namespace nimbrel
