#pragma once
// The practice preferences' controls in the settings window: the tempo of
// the backing track, the metronome, and stepping the loop by bars. They sit
// below the loop slider; Save reads them back into the practice record.
#include <string>

#include "app/PracticeRecord.h"
#include "engine/widgets/WidgetToolkit.h"

namespace nimbrel {

inline constexpr const char* kTempoText = "TEMPOTEXT";
inline constexpr const char* kTempoSlider = "TEMPOSLIDER";
inline constexpr const char* kMetronomeSwitch = "METRONOMESWITCH";
inline constexpr const char* kBarsSwitch = "BARSSWITCH";
inline constexpr const char* kBarsText = "BARSTEXT";
inline constexpr const char* kBarsSlider = "BARSSLIDER";

// "Tempo 100 %"
std::string tempoText(int percent);
// "Step every bar", "Step every 2 bars"
std::string barsText(int bars);

// Adds the controls to `window` (of inner width `innerWidth`), each starting
// at the record's value.
void addPracticeControls(engine::WidgetToolkit& gui, const std::string& window, double innerWidth,
                         const PracticeRecord& practice);

// The record as the controls now set it; a value that a control cannot give
// stays as it is in `practice`.
PracticeRecord practiceFromControls(const engine::WidgetToolkit& gui, const PracticeRecord& practice);

}  // namespace nimbrel
