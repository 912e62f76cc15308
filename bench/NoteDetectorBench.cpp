// What a second of microphone audio costs the note detector (its onset and
// pitch windows, the peaks' harmonic salience over the instrument's range
// and the notes it expects), fed in blocks of 10 ms: plucks every 600 ms on
// a bass (whose range takes the longer window) and on a guitar, and quiet
// hiss with nothing to hear. The detector must cost well under 25 ms a
// second of audio in this optimised build.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "PluckedTone.h"  // the tests' plucked strings
#include "engine/listen/NoteDetector.h"

namespace {

constexpr std::size_t kBlock = 441;

std::vector<float> secondsOf(double hz, int seconds) {
  std::vector<listentest::Pluck> plucks;
  if (hz > 0) {
    for (double at = 100; at < 1000.0 * seconds; at += 600) plucks.push_back({.hz = hz, .atMs = at});
  }
  return listentest::pluckedTrack(plucks, 1000.0 * seconds, -80);
}

void listenSeconds(benchmark::State& state, double hz, engine::listen::NoteRange range, int expected) {
  constexpr int kSeconds = 4;
  const auto track = secondsOf(hz, kSeconds);
  engine::listen::NoteDetector detector(range);
  if (!detector.ready()) {
    state.SkipWithError("FFTW planned no transforms");
    return;
  }
  detector.expect({expected, expected + 2, expected + 4});
  const std::span<const float> audio(track);
  double clockMs = 0;
  std::size_t at = 0;
  std::size_t notes = 0;
  for (auto _ : state) {
    // One second of the track per iteration, round and round.
    for (std::size_t fed = 0; fed < listentest::kRate; fed += kBlock) {
      if (at + kBlock > audio.size()) at = 0;
      detector.feed(audio.subspan(at, kBlock), clockMs);
      at += kBlock;
      clockMs += 10;
    }
    notes += detector.take().size();
  }
  benchmark::DoNotOptimize(notes);
  state.SetLabel("one second of audio per iteration");
}

constexpr engine::listen::NoteRange kBass{.lowestMidi = 28, .highestMidi = 65};
constexpr engine::listen::NoteRange kGuitar{.lowestMidi = 40, .highestMidi = 86};

void BM_ListenToASecondOfBassPlucks(benchmark::State& state) { listenSeconds(state, 41.2, kBass, 28); }
void BM_ListenToASecondOfGuitarPlucks(benchmark::State& state) { listenSeconds(state, 329.63, kGuitar, 64); }
void BM_ListenToASecondOfHiss(benchmark::State& state) { listenSeconds(state, 0, kGuitar, 64); }

BENCHMARK(BM_ListenToASecondOfBassPlucks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListenToASecondOfGuitarPlucks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListenToASecondOfHiss)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
