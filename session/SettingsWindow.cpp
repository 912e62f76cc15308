// The practice settings window of the practice scene.
#include "app/AppWindow.h"
#include "app/TableFiles.h"
#include "app/ThemeIcons.h"
#include "session/JamSessionScene.h"
#include "session/PracticeControls.h"

namespace nimbrel {

namespace {

std::string loopText(const char* every, int seconds) {
  return std::string("Loop ") + every + " " + std::to_string(seconds) + " seconds";
}

}  // namespace

// Opens the window with every control at its stored value. Moving a slider changes only its
// caption; the records change when Save reads the widgets back, so Cancel has nothing to undo.
void JamSessionScene::showSettingsWindow() {
  auto& gui = *app_.GUI;
  // The height has to hold the controls that addPracticeControls() puts below the loop slider as
  // well as the two buttons.
  engine::WindowSpec window = appWindow(app_, kSettingsWindow, "Settings", 390, 510);
  window.leastHeight = 510;
  window.backButton = "buttonCancel";
  if (!gui.newWindow(window)) return;  // one at a time
  // The time the window is open is not practice.
  visit_.hold(VisitRecorder::Hold::SettingsWindow);

  const SettingsRecord& s = app_.settings;
  // The widget names given here are the keys saveSessionSettings() looks the states up by, so a
  // rename must be made in both places.
  auto toggle = [&](const char* name, const char* label, bool state, double y) {
    engine::SwitchSpec spec;
    spec.name = name;
    spec.window = kSettingsWindow;
    spec.captionOn = std::string(label) + " On";
    spec.captionOff = std::string(label) + " Off";
    spec.state = state;
    spec.x = 15;
    spec.y = y;
    spec.width = 220;
    gui.newSwitch(spec);
  };
  toggle("LeftHanded", "Left Handed", s.LeftHanded, 10);
  toggle("FlipStrings", "Flip Strings", s.FlipStrings, 50);
  toggle("ShowIntervals", "Show Intervals", s.ShowIntervals, 90);
  toggle("AudioSet", "Audio", s.AudioSet, 130);

  engine::LabelSpec label;
  label.name = kLoopText;
  label.window = kSettingsWindow;
  label.caption = loopText("every", s.Loop_value);
  label.x = 10;
  label.y = 165;
  label.align = engine::TextAlign::Centre;
  gui.newLabel(label);

  engine::SliderSpec slider;
  slider.name = kLoopSlider;
  slider.window = kSettingsWindow;
  slider.minimum = kLoopValueMin;
  slider.maximum = kLoopValueMax;
  slider.step = 1;
  slider.tickEvery = 2;
  slider.value = s.Loop_value;
  slider.width = 250;
  // Centres the slider in the width left inside both margins: with a margin of 10, (390 - 20 -
  // 250) / 2 = 60.
  slider.x = (window.width - 2 * window.margin - slider.width) / 2;
  slider.y = 195;
  // Holds this, so the scene must outlive the slider.
  slider.onChange = [this](int value) { app_.GUI->setCaption(kLoopText, loopText("Every", value)); };
  slider.bubbleText = [](int value) { return loopText("Every", value); };
  gui.newSlider(slider);

  // Gets the same inner width as the loop slider used, so that all the sliders line up.
  addPracticeControls(gui, kSettingsWindow, window.width - 2 * window.margin, app_.practice);

  engine::ButtonSpec save;
  save.name = "buttonSave";
  save.window = kSettingsWindow;
  save.caption = "Save";
  save.icon = kConfirmIcon;
  save.placement = engine::Placement::BottomLeftHalf;
  save.onRelease = [this] {
    // The order matters: saving reads the widgets, which closing destroys. The redraw and the
    // audio follow so that they work from the new settings.
    saveSessionSettings();
    closeSettingsWindow();
    // Without a view there is no fretboard to lay out again, but the settings are saved all the
    // same.
    if (view_) {
      fretboard_.DesignLetterNoteTables(*view_);
      drawPosition(session_.currentPosition);
    }
    applyAudioSetting();
  };
  gui.newButton(save);

  engine::ButtonSpec cancel;
  cancel.name = "buttonCancel";
  cancel.window = kSettingsWindow;
  cancel.caption = "Cancel";
  cancel.icon = kCancelIcon;
  cancel.placement = engine::Placement::BottomRightHalf;
  cancel.onRelease = [this] {
    // app_.settings still holds the values from before the window opened.
    closeSettingsWindow();
    applyAudioSetting();
  };
  gui.newButton(cancel);
}

// Both buttons close through here, so the hold taken when the window opened is released whichever
// is pressed.
void JamSessionScene::closeSettingsWindow() {
  app_.GUI->destroy(kSettingsWindow);
  visit_.release(VisitRecorder::Hold::SettingsWindow);
}

// Copies the widget values into the app's records, then writes each record to its own file. Call
// it while the window exists: a widget that gives no value leaves its setting as it was, so a late
// call would lose the player's changes without an error.
void JamSessionScene::saveSessionSettings() {
  auto& gui = *app_.GUI;
  SettingsRecord& s = app_.settings;
  // No control stands for this one; every save sets it to false.
  s.Randomize = false;
  s.LeftHanded = gui.toggleState("LeftHanded").value_or(s.LeftHanded);
  s.FlipStrings = gui.toggleState("FlipStrings").value_or(s.FlipStrings);
  s.ShowIntervals = gui.toggleState("ShowIntervals").value_or(s.ShowIntervals);
  s.AudioSet = gui.toggleState("AudioSet").value_or(s.AudioSet);
  s.Loop_value = gui.value(kLoopSlider).value_or(s.Loop_value);
  s.Loop_timer.reset();
  // A failed write keeps the old file whole; the new settings still apply now.
  if (!saveTable(app_.engine.files(), settingsToJson(s), app_.SettingsFileName)) {
    app_.debug("settings: cannot write " + (app_.engine.files().documentsDir() / app_.SettingsFileName).string());
  }
  app_.practice = practiceFromControls(gui, app_.practice);
  // Written whether or not the first file could be, so one failure does not cost the other record.
  if (!saveTable(app_.engine.files(), practiceToJson(app_.practice), app_.PracticeFileName)) {
    app_.debug("settings: cannot write " + (app_.engine.files().documentsDir() / app_.PracticeFileName).string());
  }
}

}  // namespace nimbrel
