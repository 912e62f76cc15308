#pragma once
// The pictures of the widget theme's icon sheet that the app's buttons and
// lists show, by their number in the sheet (the "icons" table of
// themes/theme_2/theme.json).

namespace nimbrel {

inline constexpr int kConfirmIcon = 15;     // a tick: Save, I UNDERSTAND
inline constexpr int kCancelIcon = 16;      // a cross: Cancel
inline constexpr int kInstrumentIcon = 17;  // an instrument entry of the lessons list
inline constexpr int kLessonIcon = 29;      // a lesson entry of the lessons list

}  // namespace nimbrel
