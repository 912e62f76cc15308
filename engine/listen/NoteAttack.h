#pragma once
// One note being read from its start: what new sound arrived since, hop by
// hop, and which pitch it settles on. The note the player is expected to
// play next is taken as soon as two hops agree on it; the others the
// player may play (the notes after it, the one just heard) only once the
// attack is past; any other pitch only when it is clearly the note that
// sounds, past the attack and steady, and stronger than every expected one,
// and never when it came without an attack of its own.
#include <optional>
#include <span>
#include <vector>

#include "engine/listen/NoteSalience.h"

namespace engine::listen {

class NoteAttack {
 public:
  // An onset, or a rise of an expected note's series without one.
  enum class Start { Attack, Rise };

  // `windowMs`: the span of the window the pitch is read from, which the
  // note must fill before its pitch is clear.
  // A rise is read for the note that rose and no other.
  NoteAttack(long onsetSample, std::vector<Peak> before, Start start, double windowMs,
             std::optional<int> risen = std::nullopt);

  [[nodiscard]] long onsetSample() const { return onsetSample_; }
  [[nodiscard]] Start start() const { return start_; }
  [[nodiscard]] std::optional<int> risen() const { return risen_; }
  // The peaks of what sounded before the note.
  [[nodiscard]] std::span<const Peak> before() const { return before_; }

  // One hop of the sound that is new since the note started, and of all
  // that sounds (ringing strings too); `ageMs` from the onset to the end of
  // the hop. The pitch once it is decided.
  // `waited`: the note most expected, none when every note is alike;
  // `likely`: it and the others the player may play; `justHeard`, among
  // them, the note last heard, which rings on.
  std::optional<PitchReading> read(std::span<const Peak> fresh, std::span<const Peak> whole, double ageMs,
                                   std::optional<int> waited, std::span<const int> likely, std::optional<int> justHeard,
                                   int lowestMidi, int highestMidi);
  // Nothing decided by now: it was no note.
  [[nodiscard]] bool expired(double ageMs) const;

 private:
  long onsetSample_;
  std::vector<Peak> before_;
  Start start_;
  double windowMs_;
  std::optional<int> risen_;
  std::optional<PitchReading> rang_;  // the pitch that sounded most before the note
  std::optional<int> candidate_;
  int agreeing_ = 0;
};

}  // namespace engine::listen
