/*
 * Writes one bar of drums per call, as notes on the drum channel starting at barTick. The three
 * patterns share hit and differ in feel; kind adds an accent at the start of the bar or a fill at
 * its end. Hits are appended instrument by instrument, so the list is not sorted by tick. The bars
 * are laid out for four beats.
 */
#include "tools/tracks/Drums.h"

namespace nimbrel::tracks {
namespace {

constexpr int kKick = 36;
constexpr int kSideStick = 37;
constexpr int kSnare = 38;
constexpr int kClosedHat = 42;
constexpr int kOpenHat = 46;
constexpr int kCrash = 49;
constexpr int kRide = 51;
constexpr int kShaker = 70;

constexpr int kBeat = kTicksPerBeat;
constexpr int kEighth = kBeat / 2;
constexpr int kTriplet = kBeat / 3;

// The length is a sixteenth, 120 ticks, so even the last sixteenth of a bar ends exactly on the
// bar line.
void hit(std::vector<Note>& notes, int tick, int pitch, int velocity) {
  notes.push_back({.tick = tick, .length = kEighth / 2, .channel = kDrumChannel, .pitch = pitch, .velocity = velocity});
}

}  // namespace

void addRockBar(std::vector<Note>& notes, int barTick, DrumBar kind) {
  for (int eighth = 0; eighth < 8; ++eighth) {
    const int tick = barTick + eighth * kEighth;
    // In a fill bar the hats stop after eighth 5, leaving the last beat to the snare. Otherwise
    // eighth 7 is the open hat, and the crash takes the place of the first closed hat.
    if (eighth == 0 && kind == DrumBar::GrooveWithCrash) {
      hit(notes, tick, kCrash, 90);
    } else if (eighth == 7 && kind != DrumBar::GrooveWithFill) {
      hit(notes, tick, kOpenHat, 60);
    } else if (eighth < 6 || kind != DrumBar::GrooveWithFill) {
      hit(notes, tick, kClosedHat, eighth % 2 == 0 ? 72 : 52);
    }
  }
  // The kicks fall on eighths 0, 3 and 4, where popGroove in Arrange.cpp also has bass notes.
  for (int eighth : {0, 3, 4}) hit(notes, barTick + eighth * kEighth, kKick, eighth == 0 ? 105 : 90);
  hit(notes, barTick + kBeat, kSnare, 96);
  if (kind == DrumBar::GrooveWithFill) {
    // Four sixteenths at ticks 1440, 1560, 1680 and 1800 with velocities 70, 78, 86 and 94. They
    // replace the snare on the last beat, which would otherwise be doubled.
    for (int sixteenth = 12; sixteenth < 16; ++sixteenth) {
      hit(notes, barTick + sixteenth * kBeat / 4, kSnare, 70 + 8 * (sixteenth - 12));
    }
  } else {
    hit(notes, barTick + 3 * kBeat, kSnare, 96);
  }
}

void addShuffleBar(std::vector<Note>& notes, int barTick, DrumBar kind) {
  for (int beat = 0; beat < 4; ++beat) {
    const int tick = barTick + beat * kBeat;
    // The fill's three snares take over the last beat, so ride, snare and hat all leave it free.
    const bool fillBeat = kind == DrumBar::GrooveWithFill && beat == 3;
    if (beat == 0 && kind == DrumBar::GrooveWithCrash) {
      hit(notes, tick, kCrash, 88);
    } else if (!fillBeat) {
      hit(notes, tick, kRide, 74);
    }
    if (!fillBeat) hit(notes, tick + 2 * kTriplet, kRide, 56);
    if (beat % 2 == 0) {
      hit(notes, tick, kKick, beat == 0 ? 104 : 92);
    } else if (!fillBeat) {
      hit(notes, tick, kSnare, 94);
      hit(notes, tick, kClosedHat, 50);
    }
    // A soft pickup at tick 800, one triplet before the kick on the third beat.
    if (beat == 1) hit(notes, tick + 2 * kTriplet, kKick, 68);
  }
  if (kind == DrumBar::GrooveWithFill) {
    for (int triplet = 0; triplet < 3; ++triplet) {
      // The triplets rise in velocity: 78, 88, 98.
      hit(notes, barTick + 3 * kBeat + triplet * kTriplet, kSnare, 78 + 10 * triplet);
    }
  }
}

void addLightBar(std::vector<Note>& notes, int barTick, DrumBar kind) {
  for (int eighth = 0; eighth < 8; ++eighth) {
    hit(notes, barTick + eighth * kEighth, kShaker, eighth % 2 == 0 ? 58 : 40);
  }
  // There is no cymbal here; the first bar is marked only by a firmer kick.
  hit(notes, barTick, kKick, kind == DrumBar::GrooveWithCrash ? 84 : 72);
  // Falls together with the second bass note of modalDrone, which also starts on eighth 5.
  hit(notes, barTick + 5 * kEighth, kKick, 56);
  hit(notes, barTick + 3 * kBeat, kSideStick, 60);
  if (kind == DrumBar::GrooveWithFill) hit(notes, barTick + 7 * kEighth, kSideStick, 48);
}

}  // namespace nimbrel::tracks
