#pragma once
// The loop counted in bars of the backing track: it follows the track's own
// playing position, so it keeps time through pauses, tempo changes and the
// track's wrap-around, and says when a group of bars has ended and how many
// beats are left in the group.
#include <optional>

namespace nimbrel {

struct BarGrid {
  double beatSeconds = 0;  // in the track's own time
  int beatsPerBar = 4;
  double firstDownbeatSeconds = 0;  // where a bar starts in the track's file
};

class BarLoop {
 public:
  BarLoop(BarGrid grid, int barsPerStep);

  // Starts a group of bars at the track's position `seconds`: the group ends
  // on the downbeat that closes its barsPerStep-th bar, counting the bar
  // under way as the first.
  void restart(double seconds);

  struct Tick {
    bool step = false;  // a group ended since the last update: step now
    int beatsLeft = 0;  // beats from here to the end of the group, the beat under way counted
  };
  // The track is at `seconds` now. A position earlier than the last one is
  // the track's wrap-around, wherever the track wraps: the bars it played
  // up to there count whole, so the loop goes on stepping on the file's own
  // downbeats and never stands still, however short the track.
  Tick update(double seconds);

 private:
  double unwrapped(double seconds);
  [[nodiscard]] long beatIndex(double unwrappedSeconds) const;
  // The seconds of whole bars a pass that reached `lastSeconds` counts for.
  [[nodiscard]] double passSeconds(double lastSeconds) const;

  BarGrid grid_;
  int barsPerStep_;
  double lastSeconds_ = 0;
  double wraps_ = 0;   // seconds added for the wrap-arounds seen
  long groupEnd_ = 0;  // beat index of the downbeat that ends the group
};

}  // namespace nimbrel
