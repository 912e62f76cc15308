#include "session/BarLoop.h"

#include <algorithm>
#include <cmath>

namespace nimbrel {

BarLoop::BarLoop(BarGrid grid, int barsPerStep) : grid_(grid), barsPerStep_(std::max(1, barsPerStep)) {}

double BarLoop::unwrapped(double seconds) {
  // Half a loop back is a wrap-around, not a jitter of the position.
  if (grid_.loopSeconds > 0 && seconds < lastSeconds_ - grid_.loopSeconds / 2) wraps_ += grid_.loopSeconds;
  lastSeconds_ = seconds;
  return seconds + wraps_;
}

long BarLoop::beatIndex(double unwrappedSeconds) const {
  if (grid_.beatSeconds <= 0) return 0;
  // A hair of tolerance, so a position that lands on a beat in decimal
  // arithmetic counts as that beat.
  return static_cast<long>(std::floor((unwrappedSeconds - grid_.firstDownbeatSeconds) / grid_.beatSeconds + 1e-9));
}

void BarLoop::restart(double seconds) {
  lastSeconds_ = seconds;
  wraps_ = 0;
  const long beat = beatIndex(seconds);
  const long perBar = std::max(1, grid_.beatsPerBar);
  const long bar = beat >= 0 ? beat / perBar : (beat - perBar + 1) / perBar;
  groupEnd_ = (bar + barsPerStep_) * perBar;
}

BarLoop::Tick BarLoop::update(double seconds) {
  const long beat = beatIndex(unwrapped(seconds));
  Tick tick;
  if (beat >= groupEnd_) {
    tick.step = true;
    const long perBar = std::max(1, grid_.beatsPerBar);
    // The next group starts on the downbeat just passed (or on the latest
    // one, if updates came too seldom to see each).
    const long bar = beat / perBar;
    groupEnd_ = (bar + barsPerStep_) * perBar;
  }
  tick.beatsLeft = static_cast<int>(groupEnd_ - beat);
  return tick;
}

}  // namespace nimbrel
