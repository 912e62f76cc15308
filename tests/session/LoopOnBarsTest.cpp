// The loop counted in bars of the backing track, with the track really
// mixed in virtual time: every step lands on a bar line of the track's own
// playing position, at any tempo and after a pause.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/MixerAudio.h"
#include "engine/audio/SoundFiles.h"
#include "engine/audio/VorbisFileSource.h"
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

// The C major track put in place of the shipped one at another length: its
// first `frames` frames, with silence after its end for more.
struct LengthCase {
  const char* what;
  long frames;  // at the track's 22050 Hz; the timing says 470400
  bool bars;    // the loop counts bars, else seconds
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.what; }

namespace fs = std::filesystem;

// The shipped resource tree as links, but for the audio folder, whose
// entries are links too but for the C major track, which is `frames` long.
void mirrorWithTrackOf(const fs::path& root, long frames) {
  const fs::path shipped = NIMBREL_RESOURCE_DIR;
  fs::create_directories(root / "audio");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "audio") fs::create_symlink(entry.path(), root / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(shipped / "audio")) {
    if (entry.path().filename() != "backing_c_major.ogg") {
      fs::create_symlink(entry.path(), root / "audio" / entry.path().filename());
    }
  }
  const auto source = engine::VorbisFileSource::open(shipped / "audio" / "backing_c_major.ogg", 1);
  ASSERT_TRUE(source);
  engine::testfiles::Pcm pcm{source->rate(), source->channels(), {}};
  pcm.samples.resize(static_cast<std::size_t>(frames * source->channels()));
  const std::size_t got = source->read(pcm.samples.data(), static_cast<std::size_t>(frames));
  ASSERT_GE(got, std::min<std::size_t>(static_cast<std::size_t>(frames), 470400));
  engine::testfiles::writeOgg(root / "audio" / "backing_c_major.ogg", pcm);
}

class LoopOnBarsOfAnotherLength : public ::testing::TestWithParam<LengthCase> {
 protected:
  JamSessionScene& scene() { return *static_cast<JamSessionScene*>(app.engine->scenes().scene("jamsession")); }

  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
};

// With the loop by bars on, a track whose length disagrees with its timing
// falls back to the seconds loop, which debug mode names, and either way
// the loop goes on stepping as long as the track plays.
TEST_P(LoopOnBarsOfAnotherLength, CountsBarsOnlyOnATrackAsLongAsItsTiming) {
  const LengthCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(mirrorWithTrackOf(dir / "res", c.frames));
  app.resources = dir / "res";
  app.start(
      dir / "docs", [](StartupOptions& o) { o.DebugMode = true; }, std::make_unique<engine::MixerAudio>());
  app.engine->scheduler().advanceBy(300);
  AppState& state = *app.state;
  state.settings.AudioSet = true;
  state.settings.Loop_value = 4;
  state.practice.LoopBars = true;
  state.practice.BarsPerStep = 2;
  state.AppIDCode = kGuitarCMajor;
  state.LessonType = "System";
  state.SelectedInstrument = Instrument::Guitar;
  app.engine->scenes().gotoScene("jamsession", engine::Transition::none());
  app.engine->scheduler().advanceBy(500);
  const auto object = app.engine->stage().findVisible("butLoop");
  ASSERT_TRUE(object);
  app.engine->touchBegan(object->worldCentre());
  app.engine->touchEnded(object->worldCentre());
  app.engine->scheduler().advanceBy(0);

  EXPECT_EQ(scene().loopingOnBars(), c.bars);
  char line[160];
  std::snprintf(line, sizeof line,
                "loop: backing_c_major.ogg lasts %.3f s, its timing says 21.333 s; the loop counts seconds\n",
                static_cast<double>(c.frames) / 22050);
  EXPECT_EQ(app.console.str().find(line) != std::string::npos, !c.bars) << app.console.str();

  // Sixteen bars of the track: eight steps of two bars, or one every 4 s.
  const auto timing = trackTimingFor(app.engine->files(), "backing_c_major.ogg");
  ASSERT_TRUE(timing);
  const double runMs = 16 * timing->barSeconds() * 1000;
  std::vector<double> stepsMs;
  int position = scene().session().currentPosition;
  for (double t = kFrameMs; t < runMs + kFrameMs; t += kFrameMs) {
    app.engine->scheduler().advanceBy(kFrameMs);
    if (scene().session().currentPosition == position) continue;
    position = scene().session().currentPosition;
    stepsMs.push_back(t);
  }
  // Two bars to a frame, or the seconds loop's 4 s of slightly long ticks.
  const double groupMs = c.bars ? 2 * timing->barSeconds() * 1000 : 4000;
  const double slackMs = c.bars ? kFrameMs + 1e-6 : 100;
  if (c.bars) {
    EXPECT_EQ(stepsMs.size(), 8u);
  } else {
    EXPECT_GE(stepsMs.size(), static_cast<std::size_t>(runMs / (groupMs + slackMs))) << "the loop stood still";
  }
  ASSERT_FALSE(stepsMs.empty()) << "the loop never stepped";
  // The first step comes a group after the tap, which takes effect a
  // moment after it; then one a group.
  EXPECT_LE(stepsMs.front(), groupMs + 200);
  for (std::size_t i = 1; i < stepsMs.size(); ++i) {
    EXPECT_GE(stepsMs[i] - stepsMs[i - 1], groupMs - kFrameMs) << "step " << i;
    EXPECT_LE(stepsMs[i] - stepsMs[i - 1], groupMs + slackMs) << "step " << i;
  }
  EXPECT_LE(runMs - stepsMs.back(), groupMs + slackMs) << "the loop stood still";
}

// The tolerance is 5 ms, 110 frames.
INSTANTIATE_TEST_SUITE_P(Lengths, LoopOnBarsOfAnotherLength,
                         ::testing::Values(LengthCase{"CutToAThird", 470400 / 3, false},
                                           LengthCase{"AsLongAsItsTiming", 470400, true},
                                           LengthCase{"ShortBy3ms", 470400 - 66, true},
                                           LengthCase{"ShortBy6ms", 470400 - 132, false},
                                           LengthCase{"LongerByTheLeadIn", 470400 + 256, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace nimbrel
