#pragma once
// One plucked note as the note detector heard it.

namespace listen {

struct HeardNote {
  double midi;        // 69 is a4 = 440 Hz; fractional, as played
  double hz;          // the fundamental
  double onsetMs;     // where the pluck starts, on the clock of the blocks fed
  double decidedMs;   // the end of the audio the pitch was decided from
  double confidence;  // the periodicity of the frames read, 0 to 1
  double levelDb;     // the loudest hop after the pluck, dBFS
  // This note stands for the one heard just before, which was read an
  // octave low while another string rang: the same pluck, put right.
  bool revises = false;
};

}  // namespace listen
