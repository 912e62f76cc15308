#pragma once
// A note the player is expected to play, rising in what sounds without an
// onset of its own: a hammer-on or a pull-off, a slide, or a pluck too
// soft to stand out of a room's noise and reverb. Its harmonic series has
// grown a few times over the window before, and stands out in what sounds.
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "engine/listen/NoteSalience.h"

namespace engine::listen {

class ExpectedRise {
 public:
  // `lagHops`: the hops of one window, so that the window compared with
  // holds none of the sound now.
  explicit ExpectedRise(int lagHops) : lagHops_(lagHops) {}

  struct Rise {
    int midi;
    int hopsAgo;  // it began to rise at the end of the hop this many before
  };
  // One hop's peaks, the room's noise floor and the notes expected; the
  // note that rose, if one did and `free` (no note is being read, which a
  // rise would start).
  std::optional<Rise> hop(std::span<const Peak> peaks, const Magnitudes& noise, std::span<const int> likely, bool free);
  // The note just decided: its rise is over.
  void heard(int midi);
  // A rise that came to nothing: the note may rise again.
  void forget(int midi);

 private:
  struct Track {
    int midi;
    std::deque<double> saliences;  // the last hops', oldest first
    bool risen = false;            // told already, until it fades
    double peak = 0;               // the most it rose to since
  };
  Track& trackOf(int midi);
  // How far `salience` is over the most of the window before on `track`.
  [[nodiscard]] double growthOf(const Track& track, double salience) const;

  int lagHops_;
  std::vector<Track> tracks_;
  std::optional<int> lastHeard_;  // a rise must stand out of it as it rings
};

}  // namespace engine::listen
