#pragma once
// One note as the note detector heard it.

namespace engine::listen {

struct HeardNote {
  int midi;          // the note: 69 is a4 = 440 Hz
  double cents;      // how far from it it sounds, -50 to 50
  double hz;         // its fundamental
  double onsetMs;    // where it starts, on the clock of the blocks fed
  double decidedMs;  // the end of the audio it was decided from
  double levelDb;    // the loudest hop after its start, dBFS
  // It came without an onset of its own: a hammer-on, a pull-off, a slide,
  // or a pluck too soft to stand out of the room.
  bool slurred;
};

}  // namespace engine::listen
