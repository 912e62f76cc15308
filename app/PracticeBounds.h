#pragma once
// What a person can practise: values outside these are damage, not practice.
// Rows read with them are left out; values written are kept inside them.

namespace nimbrel::practice_bounds {

// One position on screen for a year: the app may be left open on it.
inline constexpr double kPositionSeconds = 366.0 * 86400;
inline constexpr int kPosition = 999;  // positions of a lesson, from 1
inline constexpr int kCount = 100000;  // plays, runs, notes of one row
inline constexpr int kEvenness = 100;
// A lesson's total: more than thirty years of practice every hour of every day.
inline constexpr double kLessonSeconds = 1e9;
inline constexpr long long kLessonCount = 1000000000;
inline constexpr double kDayMinutes = 24 * 60;
// Rows kept while they cannot be written, at most: the oldest go first.
inline constexpr int kWaitingRows = 20000;

}  // namespace nimbrel::practice_bounds
