// What a second of audio costs the playback echo's estimate: the
// microphone's and the mix's blocks heard (the delay's search, the bands),
// and then as well the echo's magnitudes asked for once a 256-sample hop
// for a window of 4096, as the note detector will. The room is the tests':
// a rendered backing track 60 ms late under a player's plucks, with reverb.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "EchoRoom.h"  // the tests' room
#include "PluckedTone.h"
#include "engine/listen/PlaybackEcho.h"

namespace {

constexpr int kSeconds = 8;
constexpr std::size_t kBlock = 441;
constexpr std::size_t kHop = 256;

struct Room {
  std::vector<float> played;
  std::vector<float> heard;
};

const Room& room() {
  static const Room made = [] {
    Room r;
    r.played = listentest::renderedBacking(kSeconds);
    std::vector<float> echo = listentest::delayed(r.played, 60, 0.3);
    listentest::addReverb(echo, 400, -6);
    std::vector<float> player = listentest::playerPlucks(kSeconds);
    listentest::scaleTo(player, listentest::rmsOf(echo) * 2);
    r.heard.resize(echo.size());
    for (std::size_t i = 0; i < echo.size(); ++i) r.heard[i] = echo[i] + player[i];
    return r;
  }();
  return made;
}

void hearSeconds(benchmark::State& state, bool askEveryHop) {
  const Room& r = room();
  engine::listen::PlaybackEcho echo;
  std::vector<float> magnitudes(4096 / 2 + 1);
  const std::span<const float> played(r.played);
  const std::span<const float> heard(r.heard);
  std::size_t at = 0;
  std::size_t clock = 0;  // frames since the start, round and round the room
  std::size_t nextHop = 4096;
  for (auto _ : state) {
    for (std::size_t fed = 0; fed < listentest::kRate; fed += kBlock) {
      if (at + kBlock > played.size()) at = 0;
      const double ms = 1000.0 * static_cast<double>(clock) / listentest::kRate;
      echo.hearPlayback(played.subspan(at, kBlock), ms);
      echo.hearMicrophone(heard.subspan(at, kBlock), ms);
      at += kBlock;
      clock += kBlock;
      for (; askEveryHop && nextHop <= clock; nextHop += kHop) {
        echo.echoMagnitudes(1000.0 * static_cast<double>(nextHop) / listentest::kRate, magnitudes);
      }
    }
  }
  benchmark::DoNotOptimize(magnitudes.data());
  state.SetLabel(echo.estimate().heard ? "one second of audio per iteration; echo heard"
                                       : "one second of audio per iteration");
}

void BM_HearASecondOfPlaybackAndMicrophone(benchmark::State& state) { hearSeconds(state, false); }
void BM_HearASecondAndAskTheEchoEveryHop(benchmark::State& state) { hearSeconds(state, true); }

BENCHMARK(BM_HearASecondOfPlaybackAndMicrophone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HearASecondAndAskTheEchoEveryHop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
