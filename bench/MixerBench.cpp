// What a second of sound costs the mixer: the practice screen's backing
// track (decoded, resampled from 22050 Hz, limited), alone and with samples
// sounding over it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudio.h"

namespace {

const std::filesystem::path track = std::filesystem::path(NIMBREL_RESOURCE_DIR) / "audio" / "backing_c_major.ogg";

void renderSeconds(benchmark::State& state, int samples) {
  engine::Audio audio(std::make_unique<engine::MixerAudio>());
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

void BM_MixOneSecondOfTheTrack(benchmark::State& state) { renderSeconds(state, 0); }
void BM_MixOneSecondOfTheTrackAndEightSamples(benchmark::State& state) { renderSeconds(state, 8); }

BENCHMARK(BM_MixOneSecondOfTheTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixOneSecondOfTheTrackAndEightSamples)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
