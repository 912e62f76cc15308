/*
 * Builds the practice preferences' widgets in a given window and reads them back into a record.
 * addPracticeControls() places two captioned sliders and two switches through small helpers that
 * fill in the toolkit's specs. The widget names tie the two halves together:
 * practiceFromControls() looks each value up by the name it was added under. The window must
 * therefore still be there when the values are read.
 */
#include "session/PracticeControls.h"

namespace nimbrel {

namespace {

// Places inside the window, before scaling, in the room between the loop
// slider (y 195) and the buttons: the tempo and its metronome, then the loop
// by bars and how many bars a step takes.
constexpr double kSwitchX = 15;
constexpr double kSwitchWidth = 220;
constexpr double kSliderWidth = 250;
// Each caption lies 15 above its slider: 237 over 252, and 349 over 364. Moving one means moving
// the other.
constexpr double kTempoTextY = 237;
constexpr double kTempoSliderY = 252;
constexpr double kMetronomeY = 284;
constexpr double kBarsSwitchY = 317;
constexpr double kBarsTextY = 349;
constexpr double kBarsSliderY = 364;

// Makes both captions from one label: "Metronome" becomes "Metronome On" and "Metronome Off".
void addSwitch(engine::WidgetToolkit& gui, const std::string& window, const char* name, const std::string& label,
               bool state, double y) {
  engine::SwitchSpec spec;
  spec.name = name;
  spec.window = window;
  spec.captionOn = label + " On";
  spec.captionOff = label + " Off";
  spec.state = state;
  spec.x = kSwitchX;
  spec.y = y;
  spec.width = kSwitchWidth;
  gui.newSwitch(spec);
}

void addLabel(engine::WidgetToolkit& gui, const std::string& window, const char* name, const std::string& caption,
              double y) {
  engine::LabelSpec label;
  label.name = name;
  label.window = window;
  label.caption = caption;
  label.x = 10;
  label.y = y;
  label.align = engine::TextAlign::Centre;
  gui.newLabel(label);
}

// What differs between the sliders. `label` names the caption widget that follows the slider, and
// `text` turns a value into words for both that caption and the bubble.
struct SliderPlace {
  const char* name;
  const char* label;
  int minimum;
  int maximum;
  int step;
  int tickEvery;
  int value;
  double y;
  std::string (*text)(int);
};

void addSlider(engine::WidgetToolkit& gui, const std::string& window, double innerWidth, const SliderPlace& place) {
  engine::SliderSpec slider;
  slider.name = place.name;
  slider.window = window;
  slider.minimum = place.minimum;
  slider.maximum = place.maximum;
  slider.step = place.step;
  slider.tickEvery = place.tickEvery;
  slider.value = place.value;
  slider.width = kSliderWidth;
  // Centres the slider: an inner width of 370 leaves (370 - 250) / 2 = 60 on the left.
  slider.x = (innerWidth - slider.width) / 2;
  slider.y = place.y;
  // The label name and the text function are captured by copy, since `place` is a temporary of the
  // caller and gone by the time the slider moves. The toolkit is captured by reference and must
  // outlive the callback.
  slider.onChange = [&gui, label = std::string(place.label), text = place.text](int value) {
    gui.setCaption(label, text(value));
  };
  slider.bubbleText = place.text;
  gui.newSlider(slider);
}

}  // namespace

std::string tempoText(int percent) { return "Tempo " + std::to_string(percent) + " %"; }

std::string barsText(int bars) {
  return bars == 1 ? std::string("Step every bar") : "Step every " + std::to_string(bars) + " bars";
}

void addPracticeControls(engine::WidgetToolkit& gui, const std::string& window, double innerWidth,
                         const PracticeRecord& practice) {
  // The first caption comes from the same function that the slider calls on a change, so both word
  // a value alike.
  addLabel(gui, window, kTempoText, tempoText(practice.Tempo), kTempoTextY);
  addSlider(gui, window, innerWidth,
            {.name = kTempoSlider,
             .label = kTempoText,
             .minimum = kTempoMin,
             .maximum = kTempoMax,
             .step = kTempoStep,
             .tickEvery = 25,
             .value = practice.Tempo,
             .y = kTempoSliderY,
             .text = tempoText});
  addSwitch(gui, window, kMetronomeSwitch, "Metronome", practice.Metronome, kMetronomeY);
  addSwitch(gui, window, kBarsSwitch, "Loop by Bars", practice.LoopBars, kBarsSwitchY);
  addLabel(gui, window, kBarsText, barsText(practice.BarsPerStep), kBarsTextY);
  // With a step of 1 every whole number of bars between the limits can be chosen.
  addSlider(gui, window, innerWidth,
            {.name = kBarsSlider,
             .label = kBarsText,
             .minimum = kBarsPerStepMin,
             .maximum = kBarsPerStepMax,
             .step = 1,
             .tickEvery = 1,
             .value = practice.BarsPerStep,
             .y = kBarsSliderY,
             .text = barsText});
}

PracticeRecord practiceFromControls(const engine::WidgetToolkit& gui, const PracticeRecord& practice) {
  // Starting from a copy carries over whatever the four lines below do not set, and gives each of
  // them its fallback when the toolkit returns no value.
  PracticeRecord p = practice;
  p.Tempo = gui.value(kTempoSlider).value_or(p.Tempo);
  p.Metronome = gui.toggleState(kMetronomeSwitch).value_or(p.Metronome);
  p.LoopBars = gui.toggleState(kBarsSwitch).value_or(p.LoopBars);
  p.BarsPerStep = gui.value(kBarsSlider).value_or(p.BarsPerStep);
  return p;
}

}  // namespace nimbrel
