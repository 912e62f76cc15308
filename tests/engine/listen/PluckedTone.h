#pragma once
// Test audio of plucked strings made in the test: a decaying harmonic
// series with a quick attack, laid into a track at chosen times.
#include <vector>

namespace listentest {

constexpr int kRate = 44100;

struct Pluck {
  double hz;
  double atMs;
  double amplitude = 0.3;
  // The fundamental's share against the second harmonic's, 1 for a string
  // plucked near its middle; low for a bass heard through small speakers.
  double fundamental = 1.0;
};

// A track of `lengthMs` holding every pluck, over white noise at `noiseDb`
// dBFS (none at -inf).
std::vector<float> pluckedTrack(const std::vector<Pluck>& plucks, double lengthMs, double noiseDb);

void addWhiteNoise(std::vector<float>& track, double db, unsigned seed);

double rmsDb(const std::vector<float>& track);

}  // namespace listentest
