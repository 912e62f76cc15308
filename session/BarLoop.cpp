#include "session/BarLoop.h"

#include <algorithm>
#include <cmath>

namespace nimbrel {

BarLoop::BarLoop(BarGrid grid, int barsPerStep) : grid_(grid), barsPerStep_(std::max(1, barsPerStep)) {}

double BarLoop::passSeconds(double lastSeconds) const {
  const double bar = grid_.beatSeconds * std::max(1, grid_.beatsPerBar);
  if (bar <= 0) return 0;
  // The bars the pass began, counted from the first downbeat as beatIndex
  // counts beats: a bar the track cuts off counts whole, so the next pass's
  // downbeats fall on the grid's. A pass too short to reach even its first
  // downbeat counts as a bar that ends on one.
  const double first = grid_.firstDownbeatSeconds;
  if (lastSeconds < first) return bar + first;
  return (std::floor((lastSeconds - first) / bar + 1e-9) + 1) * bar;
}

double BarLoop::unwrapped(double seconds) {
  // The track's time only runs forwards (tempo changes included) but at the
  // wrap-around, wherever that falls: a track cut short wraps early.
  if (seconds < lastSeconds_) wraps_ += passSeconds(lastSeconds_);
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
