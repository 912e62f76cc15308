/*
 * Composes the backing tracks as lists of timed notes. arrange picks a builder by style, and the
 * builder goes bar by bar, adding bass, chords and a drum bar at the same start tick. Scale
 * degrees and chord roots are plain semitone numbers until bassPitch and chordPitch fold them into
 * a fixed register. Notes are appended part by part, not in time order. They end no later than the
 * pass does, so passes can follow each other directly.
 */
#include <array>
#include <cstddef>

#include "tools/tracks/Arrangement.h"
#include "tools/tracks/Drums.h"

namespace nimbrel::tracks {
namespace {

constexpr int kBassChannel = 0;
constexpr int kChordChannel = 1;
constexpr int kBeat = kTicksPerBeat;
// With 480 ticks to the beat, an eighth is 240 and a triplet 160; both divide exactly, so bars add
// up without rounding.
constexpr int kEighth = kBeat / 2;
constexpr int kTriplet = kBeat / 3;

constexpr int kFingeredBass = 33;
constexpr int kElectricPiano = 4;
constexpr int kDrawbarOrgan = 16;
constexpr int kWarmPad = 89;

// The second modulo is for negative input: -1 % 12 is -1 in C++, which becomes 11 here. bassPitch
// and chordPitch rely on this, as in bassPitch(0), where -4 turns into 8 and gives 36.
int pitchClass(int pitch) { return ((pitch % 12) + 12) % 12; }

// Lowest bass register: e1 (28) up to d#2.
int bassPitch(int pc) { return 28 + pitchClass(pc - 4); }

// Chord tones packed into the octave from g3 (55).
int chordPitch(int pc) { return 55 + pitchClass(pc - 7); }

// The triad on a scale degree, built by stacking the scale's own thirds.
std::vector<int> diatonicTriad(const std::vector<int>& scale, int key, int degree) {
  // Needs a seven-note scale and a zero-based degree. Degree 4 of c major takes scale indexes 4, 6
  // and 1, giving 7, 11 and 2. The wrapped tone is not raised an octave, so the result need not
  // ascend; callers fold the tones into a register anyway.
  std::vector<int> tones;
  for (int step : {0, 2, 4}) tones.push_back(key + scale[static_cast<std::size_t>((degree + step) % 7)]);
  return tones;
}

// Folding the tones one by one makes inversions: c major (0, 4, 7) sounds as 60, 64 and 55. Chords
// therefore stay between 55 and 66 in any key, without leaps when the harmony changes.
void addChord(std::vector<Note>& notes, int tick, int length, const std::vector<int>& tones, int velocity) {
  for (int tone : tones) {
    notes.push_back(
        {.tick = tick, .length = length, .channel = kChordChannel, .pitch = chordPitch(tone), .velocity = velocity});
  }
}

void addBass(std::vector<Note>& notes, int tick, int length, int pitch, int velocity) {
  notes.push_back({.tick = tick, .length = length, .channel = kBassChannel, .pitch = pitch, .velocity = velocity});
}

// Bar 0 is tested first, so a one-bar arrangement would get the crash and no fill.
DrumBar drumBarAt(int bar, int bars) {
  if (bar == 0) return DrumBar::GrooveWithCrash;
  if (bar == bars - 1) return DrumBar::GrooveWithFill;
  return DrumBar::Groove;
}

// Four chords a bar each, played twice: eighth-note pop groove.
Arrangement popGroove(const std::vector<int>& scale, int key, const std::array<int, 4>& degrees) {
  Arrangement a{.bpm = 90,
                .beatsPerBar = 4,
                .bars = 8,
                .voices = {{.channel = kBassChannel, .program = kFingeredBass, .volume = 110},
                           {.channel = kChordChannel, .program = kElectricPiano, .volume = 96}},
                .notes = {}};
  for (int bar = 0; bar < a.bars; ++bar) {
    const int start = bar * a.barTicks();
    const auto triad = diatonicTriad(scale, key, degrees[static_cast<std::size_t>(bar % 4)]);
    const int root = bassPitch(triad[0]);
    // The fold is needed because the triad's fifth may be numerically below its root: for 7, 11, 2
    // the difference is -5, which becomes 7.
    const int fifth = root + pitchClass(triad[2] - triad[0]);
    // The bass fills the eight eighths as 3 + 1 + 2 + 1 + 1. Stopping 20 ticks short leaves a gap,
    // so the repeated root is struck anew instead of running on.
    addBass(a.notes, start, 3 * kEighth - 20, root, 100);
    addBass(a.notes, start + 3 * kEighth, kEighth - 20, root, 84);
    addBass(a.notes, start + 4 * kEighth, 2 * kEighth - 20, root + 12, 92);
    addBass(a.notes, start + 6 * kEighth, kEighth - 20, fifth, 84);
    addBass(a.notes, start + 7 * kEighth, kEighth - 20, root, 80);
    // Chords split the bar 3 + 1 + 3 + 1, attacking together with the bass on eighths 0, 3, 4 and
    // 7.
    addChord(a.notes, start, 3 * kEighth - 30, triad, 74);
    addChord(a.notes, start + 3 * kEighth, kEighth - 30, triad, 60);
    addChord(a.notes, start + 4 * kEighth, 3 * kEighth - 30, triad, 70);
    addChord(a.notes, start + 7 * kEighth, kEighth - 30, triad, 58);
    addRockBar(a.notes, start, drumBarAt(bar, a.bars));
  }
  return a;
}

Arrangement majorGroove(int key) {
  return popGroove(styleIntervals(Style::Major), key, {0, 4, 5, 3});  // I V vi IV
}

Arrangement minorGroove(int key) {
  return popGroove(styleIntervals(Style::Minor), key, {0, 6, 5, 6});  // i bVII bVI bVII
}

// Twelve-bar shuffle: boogie bass (1 1 5 5 6 6 5 5) and organ on the beats.
Arrangement bluesShuffle(int key) {
  // Semitones above the key, one entry per bar, so the size has to match bars below. The last bar
  // is on the fifth, which leads back to the first bar when the track loops.
  constexpr std::array<int, 12> kChordRoots{0, 0, 0, 0, 5, 5, 0, 0, 7, 5, 0, 7};
  // One entry per beat; the inner loop plays it twice, long then short, which gives the eight
  // notes of the boogie figure.
  constexpr std::array<int, 4> kBoogie{0, 7, 9, 7};
  Arrangement a{.bpm = 90,
                .beatsPerBar = 4,
                .bars = 12,
                .voices = {{.channel = kBassChannel, .program = kFingeredBass, .volume = 110},
                           {.channel = kChordChannel, .program = kDrawbarOrgan, .volume = 80}},
                .notes = {}};
  for (int bar = 0; bar < a.bars; ++bar) {
    const int start = bar * a.barTicks();
    const int chordRoot = key + kChordRoots[static_cast<std::size_t>(bar)];
    // A dominant seventh on all three roots. The four pitch classes differ, so chordPitch cannot
    // fold two of them onto one note.
    const std::vector<int> seventh{chordRoot, chordRoot + 4, chordRoot + 7, chordRoot + 10};
    const int root = bassPitch(chordRoot);
    for (int beat = 0; beat < 4; ++beat) {
      const int tick = start + beat * kBeat;
      const int pitch = root + kBoogie[static_cast<std::size_t>(beat)];
      // The swing is two triplets plus one: 320 ticks, then 160.
      addBass(a.notes, tick, 2 * kTriplet - 20, pitch, beat % 2 == 0 ? 100 : 90);
      addBass(a.notes, tick + 2 * kTriplet, kTriplet - 20, pitch, 76);
      // Beats 0 and 2 hold the chord for 290 ticks, while beats 1 and 3 are cut to 160. On beat 3
      // that leaves it silent before the extra pickup chord at tick 320 of the beat.
      addChord(a.notes, tick, beat % 2 == 0 ? 2 * kTriplet - 30 : kTriplet, seventh, beat % 2 == 0 ? 70 : 62);
      if (beat == 3) addChord(a.notes, tick + 2 * kTriplet, kTriplet - 30, seventh, 56);
    }
    addShuffleBar(a.notes, start, drumBarAt(bar, a.bars));
  }
  return a;
}

// Root and fifth held on a pad over a root bass: no third, so every mode fits.
Arrangement modalDrone(int key) {
  Arrangement a{.bpm = 90,
                .beatsPerBar = 4,
                .bars = 8,
                .voices = {{.channel = kBassChannel, .program = kFingeredBass, .volume = 100},
                           {.channel = kChordChannel, .program = kWarmPad, .volume = 92}},
                .notes = {}};
  const int root = bassPitch(key);
  // The pad skips chordPitch, which would fold the octave back onto the root. Root, fifth and
  // octave stay in order, with the root between 48 and 59.
  const int padRoot = 48 + pitchClass(key);
  for (int bar = 0; bar < a.bars; ++bar) {
    const int start = bar * a.barTicks();
    // A pad chord lasts two bars less 40 ticks, so it starts in even bars only. The number of bars
    // must stay even, or the last one would ring past the end of the pass.
    if (bar % 2 == 0) {
      for (int pitch : {padRoot, padRoot + 7, padRoot + 12}) {
        a.notes.push_back(
            {.tick = start, .length = 2 * a.barTicks() - 40, .channel = kChordChannel, .pitch = pitch, .velocity = 76});
      }
    }
    addBass(a.notes, start, 5 * kEighth - 20, root, 92);
    // The fifth in odd bars leads back to the root as the next pad chord enters.
    addBass(a.notes, start + 5 * kEighth, 3 * kEighth - 20, bar % 2 == 0 ? root : root + 7, 76);
    addLightBar(a.notes, start, drumBarAt(bar, a.bars));
  }
  return a;
}

}  // namespace

Arrangement arrange(Style style, int key) {
  switch (style) {
    case Style::Major: return majorGroove(key);
    case Style::Minor: return minorGroove(key);
    case Style::Blues: return bluesShuffle(key);
    case Style::Modal: return modalDrone(key);
  }
  // Reached only by a value that is none of the enumerators, as the cases above all return.
  return majorGroove(key);
}

}  // namespace nimbrel::tracks
