#pragma once
// A note that changes under a held string, with no attack of its own (a
// hammer-on, a pull-off, a slide): the pitch that sounds strongest leaves
// the note last heard and holds another for a few hops.
#include <optional>

#include "engine/listen/NoteSalience.h"

namespace engine::listen {

class SlurWatch {
 public:
  static constexpr double kLeastSalience = 1e-4;

  // The note just decided, and how strongly it sounded.
  void sounding(int midi, double salience);
  // One hop's strongest pitch, if any, and its level; the first sample of
  // a change once it holds.
  std::optional<long> hop(const std::optional<PitchReading>& now, double hopDb, long hopEnd);

 private:
  struct Sounding {
    int midi;
    double salience;
    double peakDb;
  };
  struct Change {
    int midi;
    int hops;
    long firstSample;
  };
  std::optional<Sounding> sounding_;
  std::optional<Change> change_;
};

}  // namespace engine::listen
