#pragma once
// A room for the echo's tests: what the app plays (the reference), heard by
// a microphone late, quieter, perhaps with reverb, under a player's plucks;
// run through a PlaybackEcho as the engine would hand the blocks over, and
// measured against the echo and the player each alone.
#include <filesystem>
#include <string>
#include <vector>

namespace listentest {

// Chords of plucked tones on every beat at 120 bpm, a click on each beat,
// at about -20 dBFS.
std::vector<float> renderedBacking(double seconds);
// The first `seconds` of an Ogg Vorbis backing track, summed to mono at
// 44100 Hz as the mix would play it; empty when it cannot be read.
std::vector<float> decodedBacking(const std::filesystem::path& file, double seconds);
// A scale's plucked notes, one every 350 ms, for `seconds`.
std::vector<float> playerPlucks(double seconds);

// The reference `delayMs` late at `gain`.
std::vector<float> delayed(const std::vector<float>& reference, double delayMs, double gain);
// Adds a room's reverb (comb filters into allpasses, as sox and Freeverb
// build it) whose energy is `wetDb` under the signal's, decaying 60 dB
// over `t60Ms`.
void addReverb(std::vector<float>& signal, double t60Ms, double wetDb);
double rmsOf(const std::vector<float>& signal);
void scaleTo(std::vector<float>& signal, double rms);

struct EchoCase {
  std::string reference;  // "rendered" or a backing track's file name
  double delayMs;
  double playerOverEchoDb;
  bool reverb;
  int window = 4096;  // the detector's window the echo's magnitudes are asked for
};

struct EchoMeasures {
  bool found = false;
  double foundAtMs = -1;  // the first time heard within a hop of the delay
  double delayMs = 0;     // estimated, at the end
  double gainDb = 0;      // estimated, over all bands
  double trueGainDb = 0;  // the echo's energy against the reference's
  double worstBandErrorDb = 0;
  double worstBandHz = 0;  // the low edge of the band with that error
  double tailMs = 0;
  double echoLeftDb = 0;           // the echo's bins after the subtraction, against before
  double playerKeptDb = 0;         // the player's harmonics after it, against the player alone
  double falseFoundMs = -1;        // a time an echo was reported with none in the microphone
  float mostAskedWithoutEcho = 0;  // the largest of the echo's magnitudes told then
};

// Runs `seconds` of the room. With `echoInMicrophone` false the reference
// plays but the microphone hears only the player (headphones).
EchoMeasures runRoom(const std::vector<float>& reference, const EchoCase& room, double seconds,
                     bool echoInMicrophone = true);

}  // namespace listentest
