#include "engine/listen/NoteAttack.h"

#include <algorithm>
#include <cmath>

namespace engine::listen {
namespace {

// A pitch is read once this share of the window holds the note.
constexpr double kExpectedAfterWindows = 0.75;
constexpr int kExpectedHops = 3;
// A string's first tens of milliseconds swing sharp and ring with the
// pluck's noise: other notes wait until the attack has settled.
constexpr double kLikelyAfterMs = 90;
constexpr double kLikelyAfterWindows = 1.5;
constexpr int kLikelyHops = 3;
constexpr double kOtherAfterMs = 150;
constexpr double kOtherAfterWindows = 2.5;
constexpr int kOtherHops = 5;
// How much stronger than every expected note another pitch must be.
constexpr double kClearlyOther = 1.5;
constexpr double kOutOfTune = 0.7;
constexpr double kWaitedSwing = 0.6;
constexpr double kWaitedAmongShare = 0.35;
// What rang before is looked for over every string's reach.
constexpr int kLowestRang = 28;
constexpr int kHighestRang = 100;
constexpr double kRangShare = 0.5;
constexpr double kPartialCents = 35;
constexpr double kHighestPartial = 8;
constexpr double kWaitedNewShare = 0.3;
constexpr double kLikelyNewShare = 0.5;
constexpr double kOtherNewShare = 0.7;
constexpr double kLongestMs = 450;
constexpr double kWaitedShare = 0.4;
constexpr double kWaitedOwnShare = 0.15;
// Less than this is no sound (-80 dB of a full-scale series).
constexpr double kLeastSalience = 1e-4;

}  // namespace

NoteAttack::NoteAttack(long onsetSample, std::vector<Peak> before, Start start, double windowMs,
                       std::optional<int> risen)
    : onsetSample_(onsetSample),
      before_(std::move(before)),
      start_(start),
      windowMs_(windowMs),
      risen_(risen),
      rang_(strongestPitch(before_, kLowestRang, kHighestRang)) {}

bool NoteAttack::expired(double ageMs) const { return ageMs > kLongestMs + windowMs_; }

std::optional<PitchReading> NoteAttack::read(std::span<const Peak> fresh, std::span<const Peak> whole, double ageMs,
                                             std::optional<int> waited, std::span<const int> likely,
                                             std::optional<int> justHeard, int lowestMidi, int highestMidi) {
  const auto best = strongestPitch(fresh, lowestMidi, highestMidi);
  if (!best || best->salience < kLeastSalience) {
    candidate_.reset();
    agreeing_ = 0;
    return std::nullopt;
  }
  // An expected note, read as its octave or twelfth while its upper
  // partials outshine it: its own partials between theirs say it is there.
  std::optional<PitchReading> reading = best;
  if (std::find(likely.begin(), likely.end(), best->note()) == likely.end()) {
    for (int expected : likely) {
      const int above = best->note() - expected;
      const int times = above == 12 ? 2 : above == 19 ? 3 : above == 24 ? 4 : 0;
      if (!times) continue;
      const PitchReading under = pitchNear(fresh, expected);
      if (under.salience >= kWaitedShare * best->salience &&
          ownShare(fresh, hzOfMidi(under.midi), times) >= kWaitedOwnShare) {
        reading = under;
        break;
      }
    }
  }
  // The note waited on, strong among what is new though another reading
  // flickers over it (the beating of strings left ringing), is what was
  // played: its own partials, those the octave above does not have, are
  // there.
  // Not where the reading is a semitone or two from it: that is another
  // note, whose series the waited one's neighbours hold more of.
  // Nor where one is a harmonic of the other: an octave or a twelfth off
  // is a wrong note the series alone cannot tell.
  const auto harmonicApart = [](int low, int high) {
    for (int times = 2; times <= 6; ++times) {
      if (high - low == static_cast<int>(std::lround(12 * std::log2(times)))) return true;
    }
    return false;
  };
  if (waited && std::abs(reading->note() - *waited) > 2 && !harmonicApart(reading->note(), *waited) &&
      !harmonicApart(*waited, reading->note()) &&
      std::find(likely.begin(), likely.end(), reading->note()) == likely.end()) {
    const PitchReading mine = pitchNear(fresh, *waited);
    bool standsOut = mine.salience >= kWaitedAmongShare * reading->salience &&
                     ownShare(fresh, hzOfMidi(mine.midi), 2) >= kWaitedOwnShare;
    for (int step : {-2, -1, 1, 2}) {
      if (standsOut && salienceAt(fresh, hzOfMidi(*waited + step)) >= mine.salience) standsOut = false;
    }
    if (standsOut) reading = mine;
  }
  // A player off pitch, or swinging with vibrato, still plays the note
  // waited on: a reading within a little more than half a semitone of it
  // is that note, so that the swing does not start the count again.
  if (waited && std::abs(reading->midi - *waited) < kWaitedSwing) {
    reading =
        PitchReading{static_cast<double>(*waited) + std::clamp(reading->midi - *waited, -0.5, 0.5), reading->salience};
  }
  const int note = reading->note();
  if (risen_ && note != *risen_) {
    candidate_.reset();
    agreeing_ = 0;
    return std::nullopt;
  }
  if (candidate_ != note) {
    candidate_ = note;
    agreeing_ = 0;
  }
  ++agreeing_;
  // Most of what sounds at the note's pitch is new, not the partials of
  // strings already ringing that it shares: the more so, the less the note
  // was expected.
  const auto isNew = [&](const PitchReading& read, double share) {
    return read.salience >= share * salienceAt(whole, hzOfMidi(read.midi));
  };
  if (likely.empty() || note == waited) {
    if (ageMs >= kExpectedAfterWindows * windowMs_ && agreeing_ >= kExpectedHops && isNew(*reading, kWaitedNewShare)) {
      return reading;
    }
    return std::nullopt;
  }
  // The note just heard, plucked again, must be as clearly new as another:
  // it still rings, and what rings wavers.
  if (note == justHeard) {
    if (start_ == Start::Attack && ageMs >= std::max(kOtherAfterMs, kOtherAfterWindows * windowMs_) &&
        agreeing_ >= kOtherHops && isNew(*reading, kOtherNewShare)) {
      return reading;
    }
    return std::nullopt;
  }
  if (std::find(likely.begin(), likely.end(), note) != likely.end()) {
    // A semitone from the note waited on is where that note's sharp attack
    // or a bend swings: read it on the settled part of the note.
    const bool nextToWaited = waited && std::abs(note - *waited) == 1;
    const double after = nextToWaited ? std::max(kOtherAfterMs, kOtherAfterWindows * windowMs_)
                                      : std::max(kLikelyAfterMs, kLikelyAfterWindows * windowMs_);
    if (ageMs >= after && agreeing_ >= kLikelyHops && isNew(*reading, kLikelyNewShare)) {
      return reading;
    }
    return std::nullopt;
  }
  // A pitch off an expected note by a little more than half a semitone is
  // that note played out of tune, or its attack, before it is another.
  for (int expected : likely) {
    if (std::abs(best->midi - expected) < kOutOfTune) return std::nullopt;
  }
  // Only expected notes rise without an onset.
  if (start_ == Start::Rise) return std::nullopt;
  if (ageMs < std::max(kOtherAfterMs, kOtherAfterWindows * windowMs_) || agreeing_ < kOtherHops) return std::nullopt;
  double strongestExpected = 0;
  for (int expected : likely) strongestExpected = std::max(strongestExpected, pitchNear(fresh, expected).salience);
  if (best->salience < kClearlyOther * strongestExpected) return std::nullopt;
  if (!isNew(*best, kOtherNewShare)) return std::nullopt;
  // Nor is it the string that rang before or the note just heard, or a
  // partial of either swelling: what rang held most of it already.
  const auto partOf = [&](double ringingMidi) {
    const double times = hzOfMidi(best->midi) / hzOfMidi(ringingMidi);
    return times > 0.9 && std::round(times) <= kHighestPartial &&
           std::abs(1200 * std::log2(times / std::round(times))) < kPartialCents;
  };
  const bool ringing = (rang_ && partOf(rang_->midi)) || (justHeard && partOf(*justHeard));
  if (ringing && salienceAt(before_, hzOfMidi(best->midi)) >= kRangShare * best->salience) return std::nullopt;
  return best;
}

}  // namespace engine::listen
