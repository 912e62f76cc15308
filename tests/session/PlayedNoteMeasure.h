#pragma once
// Measures of one note in a recording of a position played: its pitch on
// its settled part, and whether it starts where a manifest puts it though
// other notes ring on under it.
#include <optional>
#include <span>
#include <vector>

#include "ListenRecordings.h"
#include "support/PitchMeter.h"

namespace listentest {

// A note that starts gains at least this much in its partials, dB.
inline constexpr double kRiseDb = 4;

// The stretch of `samples` (at `rate`) from `from` for `seconds`, cut to what there is.
std::span<const float> stretch(const std::vector<float>& samples, int rate, double from, double seconds);

// The pitch meter over the note's settled part, from 120 ms after its onset
// `at` to `until`, levelled first (the meter takes frames under -50 dBFS for
// silence) and looking no lower than a little under the note.
std::optional<testsupport::Pitch> settledPitch(const MonoSound& sound, double at, double until, int midi);

// How much the first six partials of `hz` gain from before `at` to after
// it, dB, over spans long enough to tell a low note from its neighbours.
double partialRiseDb(const MonoSound& sound, double at, double hz);

// Whether a note of `hz` starts at `at`: its partials gain, and gain more
// than those a semitone either side, however many notes ring on under it.
bool startsAt(const MonoSound& sound, double at, double hz);

}  // namespace listentest
