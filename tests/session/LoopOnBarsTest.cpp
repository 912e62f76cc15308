// The loop counted in bars of the backing track, with the track really
// mixed in virtual time: every step lands on a bar line of the track's own
// playing position, at any tempo and after a pause.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/MixerAudio.h"
#include "session/JamSessionScene.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

constexpr const char* kGuitarCMajor = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";
constexpr double kFrameMs = 1000.0 / 60;

struct BarsCase {
  const char* what;
  int tempo;  // percent
  int barsPerStep;
  double pauseAtMs;  // after the loop starts; 0 for none
};

void PrintTo(const BarsCase& c, std::ostream* out) { *out << c.what; }

class LoopOnBars : public ::testing::TestWithParam<BarsCase> {
 protected:
  void SetUp() override {
    app.start(dir / "docs", nullptr, std::make_unique<engine::MixerAudio>());
    app.engine->scheduler().advanceBy(300);
  }
  JamSessionScene& scene() { return *static_cast<JamSessionScene*>(app.engine->scenes().scene("jamsession")); }
  void tap(const std::string& name) {
    const auto object = app.engine->stage().findVisible(name);
    ASSERT_TRUE(object) << name;
    app.engine->touchBegan(object->worldCentre());
    app.engine->touchEnded(object->worldCentre());
  }

  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
};

TEST_P(LoopOnBars, EveryStepLandsWithinAFrameOfABarLine) {
  const BarsCase& c = GetParam();
  AppState& state = *app.state;
  state.settings.AudioSet = true;
  state.practice.Tempo = c.tempo;
  state.practice.LoopBars = true;
  state.practice.BarsPerStep = c.barsPerStep;
  state.AppIDCode = kGuitarCMajor;
  state.LessonType = "System";
  state.SelectedInstrument = Instrument::Guitar;
  app.engine->scenes().gotoScene("jamsession", engine::Transition::none());
  app.engine->scheduler().advanceBy(500);
  const auto timing = trackTimingFor(app.engine->files(), "backing_c_major.ogg");
  ASSERT_TRUE(timing);
  auto& audio = app.engine->audio();
  ASSERT_DOUBLE_EQ(audio.tempo(kBackingTrackChannel), c.tempo / 100.0);
  tap("butLoop");
  app.engine->scheduler().advanceBy(0);
  ASSERT_TRUE(scene().loopingOnBars());

  // Frame by frame: where the track was when the position changed.
  const double trackPerFrame = kFrameMs / 1000 * c.tempo / 100.0;
  std::vector<double> late;  // track seconds past the bar line, per step
  int position = scene().session().currentPosition;
  bool paused = false;
  // Sixteen bars of the track, in real time at this tempo.
  const double runMs = 16 * timing->barSeconds() * 1000 * 100.0 / c.tempo;
  for (double t = 0; t < runMs; t += kFrameMs) {
    if (c.pauseAtMs > 0 && !paused && t >= c.pauseAtMs) {
      paused = true;
      audio.pause(kBackingTrackChannel);
      const int before = scene().session().currentPosition;
      app.engine->scheduler().advanceBy(3300);
      EXPECT_EQ(scene().session().currentPosition, before) << "no step while the track is paused";
      audio.resume(kBackingTrackChannel);
    }
    app.engine->scheduler().advanceBy(kFrameMs);
    if (scene().session().currentPosition == position) continue;
    position = scene().session().currentPosition;
    const auto at = audio.streamSeconds(kBackingTrackChannel);
    ASSERT_TRUE(at);
    const double intoBar = std::fmod(*at - timing->firstDownbeatSeconds + timing->loopSeconds(), timing->barSeconds());
    late.push_back(intoBar);
  }
  EXPECT_EQ(late.size(), static_cast<std::size_t>(16 / c.barsPerStep)) << "a step every group of bars";
  for (std::size_t i = 0; i < late.size(); ++i) {
    EXPECT_LE(late[i], trackPerFrame + 1e-6) << "step " << i << " came " << late[i] << " s of track after its bar line";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopOnBars,
                         ::testing::Values(BarsCase{"TwoBarsAtFullSpeed", 100, 2, 0},
                                           BarsCase{"TwoBarsAtThreeQuarters", 75, 2, 0},
                                           BarsCase{"OneBarWithAPause", 100, 1, 4000},
                                           BarsCase{"ThreeBarsAtThreeQuartersWithAPause", 75, 3, 9000}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace nimbrel
