#pragma once
// One pass of a backing track as timed notes, ready to be written as MIDI.
#include <vector>

#include "tools/tracks/Style.h"

namespace nimbrel::tracks {

inline constexpr int kTicksPerBeat = 480;
inline constexpr int kDrumChannel = 9;  // channel 10 in General MIDI's numbering

struct Note {
  int tick;
  int length;
  int channel;
  int pitch;
  int velocity;
};

// A controller change within the music, e.g. 120 (all sound off) to cut a
// ringing voice.
struct Controller {
  int tick;
  int channel;
  int number;
  int value;
};

struct Voice {
  int channel;
  int program;  // General MIDI program, 0-based
  int volume;   // controller 7
};

struct Arrangement {
  int bpm;
  int beatsPerBar;
  int bars;
  std::vector<Voice> voices;
  std::vector<Note> notes;
  std::vector<Controller> controllers{};

  int barTicks() const { return beatsPerBar * kTicksPerBeat; }
  int passTicks() const { return bars * barTicks(); }
  int tempoMicroseconds() const { return (60'000'000 + bpm / 2) / bpm; }
  // Length of one pass at the sample rate; exact when it divides evenly.
  long passFrames(int sampleRate) const { return static_cast<long>(bars) * beatsPerBar * 60L * sampleRate / bpm; }
};

// The arrangement of a style in a key (pitch class, c = 0).
Arrangement arrange(Style style, int key);

}  // namespace nimbrel::tracks
