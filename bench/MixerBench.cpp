// What a second of sound costs the mixer: the practice screen's backing
// track (decoded, resampled from 22050 Hz, limited), alone, with samples
// sounding over it, stretched to another tempo, and with the metronome
// clicking on its beats.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudio.h"

namespace {

const std::filesystem::path track = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "audio" / "backing_c_major.ogg";

struct Extras {
  int samples = 0;
  double tempo = 1.0;
  bool metronome = false;
};

void renderSeconds(benchmark::State& state, Extras extras) {
  const int samples = extras.samples;
  engine::Audio audio(std::make_unique<engine::MixerAudio>());
  audio.setTempo(1, extras.tempo);
  if (extras.metronome) {
    // Any one-shot sound will do for the cost.
    const auto click = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "audio" / "backing_c_major.ogg";
    if (!audio.startMetronome({.click = click, .accent = click, .followChannel = 1, .gainDb = -20})) {
      state.SkipWithError("the metronome's sound does not load");
      return;
    }
  }
  auto stream = audio.loadStream(track);
  if (!stream || !audio.play(*stream, 1, -1)) {
    state.SkipWithError("the backing track does not load");
    return;
  }
  engine::Micros now = 0;
  for (auto _ : state) {
    // Each second starts its samples anew and stops them at its end; the
    // first play decodes the file and keeps it.
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < samples; ++i) {
      if (auto voice = audio.playSample(track, -12, i % 2 == 0 ? -0.5 : 0.5)) voices.push_back(*voice);
    }
    now += 1'000'000;
    audio.advanceTo(now);
    for (const auto voice : voices) audio.stopVoice(voice);
  }
  state.SetLabel("one second of the mix per iteration");
}

void BM_MixOneSecondOfTheTrack(benchmark::State& state) { renderSeconds(state, {}); }
void BM_MixOneSecondOfTheTrackAndEightSamples(benchmark::State& state) { renderSeconds(state, {.samples = 8}); }
void BM_MixOneSecondOfTheTrackAtTempo(benchmark::State& state) {
  renderSeconds(state, {.tempo = static_cast<double>(state.range(0)) / 100});
}
void BM_MixOneSecondOfTheTrackAtTempoWithTheMetronome(benchmark::State& state) {
  renderSeconds(state, {.tempo = 0.7, .metronome = true});
}

BENCHMARK(BM_MixOneSecondOfTheTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOneSecondOfTheTrackAndEightSamples)->Unit(benchmark::kMillisecond);
// In hundredths: 0.7 and 1.3 stretch; 1.0 from the start passes SoundTouch by.
BENCHMARK(BM_MixOneSecondOfTheTrackAtTempo)->Arg(70)->Arg(100)->Arg(130)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOneSecondOfTheTrackAtTempoWithTheMetronome)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
