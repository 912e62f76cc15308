#include "engine/listen/NoteAttack.h"

#include <algorithm>

namespace engine::listen {
namespace {

// A pitch is read once the window holds this much of the note.
constexpr double kExpectedAfterMs = 35;
constexpr int kExpectedHops = 3;
// A string's first tens of milliseconds swing sharp and ring with the
// pluck's noise: other notes wait until the attack has settled.
constexpr double kLikelyAfterMs = 90;
constexpr int kLikelyHops = 3;
constexpr double kOtherAfterMs = 150;
constexpr int kOtherHops = 5;
// How much stronger than every expected note another pitch must be.
constexpr double kClearlyOther = 1.5;
constexpr double kLongestMs = 450;
constexpr double kWaitedShare = 0.4;
constexpr double kWaitedOwnShare = 0.1;
// Less than this is no sound (-80 dB of a full-scale series).
constexpr double kLeastSalience = 1e-4;

}  // namespace

NoteAttack::NoteAttack(long onsetSample, std::vector<Peak> before, Start start)
    : onsetSample_(onsetSample), before_(std::move(before)), start_(start) {}

bool NoteAttack::expired(double ageMs) const { return ageMs > kLongestMs; }

std::optional<PitchReading> NoteAttack::read(std::span<const Peak> fresh, double ageMs, std::span<const int> likely,
                                             int lowestMidi, int highestMidi) {
  const auto best = strongestPitch(fresh, lowestMidi, highestMidi);
  if (!best || best->salience < kLeastSalience) {
    candidate_.reset();
    agreeing_ = 0;
    return std::nullopt;
  }
  // The note waited on, read as its octave or twelfth while its upper
  // partials outshine it: its own partials between theirs say it is there.
  std::optional<PitchReading> reading = best;
  if (!likely.empty() && best->note() != likely.front()) {
    const int above = best->note() - likely.front();
    const int times = above == 12 ? 2 : above == 19 ? 3 : above == 24 ? 4 : 0;
    if (times) {
      const PitchReading waited = pitchNear(fresh, likely.front());
      if (waited.salience >= kWaitedShare * best->salience &&
          ownShare(fresh, hzOfMidi(waited.midi), times) >= kWaitedOwnShare) {
        reading = waited;
      }
    }
  }
  const int note = reading->note();
  if (candidate_ != note) {
    candidate_ = note;
    agreeing_ = 0;
  }
  ++agreeing_;
  if (likely.empty() || note == likely.front()) {
    if (ageMs >= kExpectedAfterMs && agreeing_ >= kExpectedHops) return reading;
    return std::nullopt;
  }
  if (std::find(likely.begin(), likely.end(), note) != likely.end()) {
    if (ageMs >= kLikelyAfterMs && agreeing_ >= kLikelyHops) return best;
    return std::nullopt;
  }
  if (ageMs < kOtherAfterMs || agreeing_ < kOtherHops) return std::nullopt;
  double strongestExpected = 0;
  for (int expected : likely) strongestExpected = std::max(strongestExpected, pitchNear(fresh, expected).salience);
  if (best->salience < kClearlyOther * strongestExpected) return std::nullopt;
  return best;
}

}  // namespace engine::listen
