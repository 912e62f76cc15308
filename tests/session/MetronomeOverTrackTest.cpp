// The metronome of the practice screen over the backing track, mixed in
// virtual time. The mix is the same sample for sample with and without
// the metronome, so their difference is the clicks alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/MixerAudio.h"
#include "session/JamSessionScene.h"
#include "support/HeadlessApp.h"
#include "support/OnsetMeter.h"
#include "support/SoundRecording.h"
#include "support/TempDir.h"
#include "support/ToneMeasure.h"

namespace nimbrel {
namespace {

constexpr const char* kGuitarCMajor = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7";

// Eight seconds of the practice screen with the track on at `tempo`.
std::vector<float> practiceMix(int tempo, bool metronome, bool trackOn = true) {
  // The folder is declared before the app, so it is destroyed after it and still exists while the
  // app shuts down.
  testsupport::TempDir dir;
  testsupport::HeadlessApp app;
  app.start(dir / "docs", nullptr, std::make_unique<engine::MixerAudio>());
  app.engine->scheduler().advanceBy(300);
  AppState& state = *app.state;
  state.settings.AudioSet = trackOn;
  state.practice.Tempo = tempo;
  state.practice.Metronome = metronome;
  state.AppIDCode = kGuitarCMajor;
  state.LessonType = "System";
  state.SelectedInstrument = Instrument::Guitar;
  app.engine->scenes().gotoScene("jamsession", engine::Transition::none());
  app.engine->scheduler().advanceBy(200);
  // A wrong switch here would make the two mixes alike or leave a click track in the plain one, so
  // the state is checked before recording.
  EXPECT_EQ(app.engine->audio().metronomeOn(), metronome);
  EXPECT_TRUE(app.engine->audio().startRecording(dir / "mix.wav"));
  app.engine->scheduler().advanceBy(8000);
  app.engine->audio().stopRecording();
  const auto heard = testsupport::readSoundRecording(dir / "mix.wav");
  std::vector<float> mono(heard.left.size());
  // Averages the two channels. The loop runs to the left channel's length and reads the right one
  // at the same index, so both must be equally long.
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (heard.left[i] + heard.right[i]) / 2;
  return mono;
}

// Subtracts b from a sample by sample and cuts the result to the shorter mix. What the two share
// cancels only if both runs were started and timed alike, which is why both come from practiceMix.
std::vector<float> difference(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> out(std::min(a.size(), b.size()));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] - b[i];
  return out;
}

// The track runs at 90 beats a minute at 100 %, so beatsPerMinute is 0.9 times tempo: 70 gives 63
// and 130 gives 117.
struct TempoCase {
  int tempo;
  double beatsPerMinute;
};

class MetronomeOverTrack : public ::testing::TestWithParam<TempoCase> {};

TEST_P(MetronomeOverTrack, ClicksEveryBeatOfTheTracksTempoWithTheAccentOnBeatOne) {
  const TempoCase c = GetParam();
  const auto track = practiceMix(c.tempo, false);
  const auto clicks = difference(practiceMix(c.tempo, true), track);
  ASSERT_GT(testsupport::peak(clicks), 0.05) << "the clicks are heard";

  // The gap has to stay under the shortest beat, 60 / 117 = 0.513 s, or real clicks would be
  // merged. At the slowest case a beat is 60 / 63 = 0.952 s, so eight seconds still hold more than
  // the six clicks asked for.
  const auto onsets = testsupport::detectOnsets(clicks, 44100, {.minGapSeconds = 0.3});
  ASSERT_GE(onsets.size(), 6u);
  const double beat = 60.0 / c.beatsPerMinute;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    EXPECT_NEAR(onsets[i].seconds - onsets[i - 1].seconds, beat, 0.010) << "click " << i;
  }
  // The accent is the louder sound: every fourth click peaks highest.
  std::vector<double> peaks;
  for (const auto& o : onsets) {
    const auto from = static_cast<std::size_t>(o.seconds * 44100);
    // Looks at 4410 samples, 0.1 s, from the click's onset. That ends well before the next click,
    // and the min keeps the window inside the recording for a click near its end.
    peaks.push_back(
        testsupport::peak(std::span(clicks).subspan(from, std::min<std::size_t>(4410, clicks.size() - from))));
  }
  const auto loudest = static_cast<std::size_t>(std::max_element(peaks.begin(), peaks.end()) - peaks.begin());
  // The recording may begin anywhere in a bar, so the accent's place is taken from the loudest
  // click: if that is click 5, then 5 % 4 = 1 and clicks 1, 5, 9 must be accents.
  for (std::size_t i = loudest % 4; i < peaks.size(); i += 4) {
    EXPECT_GT(peaks[i], 1.2 * peaks[(i + 1) % peaks.size()]) << "accent at click " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tempi, MetronomeOverTrack,
                         ::testing::Values(TempoCase{70, 63}, TempoCase{100, 90}, TempoCase{130, 117}),
                         [](const auto& info) { return "Tempo" + std::to_string(info.param.tempo); });

TEST(MetronomeOnTheBeat, ClicksFallOnTheTracksOwnBeatsAtFullSpeed) {
  const auto track = practiceMix(100, false);
  const auto clicks = difference(practiceMix(100, true), track);
  const auto onsets = testsupport::detectOnsets(clicks, 44100, {.minGapSeconds = 0.3});
  ASSERT_GE(onsets.size(), 6u);
  // On the track's own beats: each click has an onset of the track's music
  // within 10 ms of it.
  const auto music = testsupport::detectOnsets(track, 44100, {.minGapSeconds = 0.05});
  for (const auto& click : onsets) {
    // Picks the music onset with the least distance in time to the click, before or after it. With
    // no onsets at all min_element returns end, hence the assertion before the iterator is read.
    const auto nearest = std::min_element(music.begin(), music.end(), [&](const auto& a, const auto& b) {
      return std::fabs(a.seconds - click.seconds) < std::fabs(b.seconds - click.seconds);
    });
    ASSERT_NE(nearest, music.end());
    EXPECT_NEAR(nearest->seconds, click.seconds, 0.010) << "the click at " << click.seconds << " s";
  }
}

TEST(MetronomeAlone, ClicksAtTheChosenTempoWithTheTrackOff) {
  // With the track off the mix holds the clicks alone, so no second mix has to be subtracted.
  const auto clicks = practiceMix(80, true, false);
  const auto onsets = testsupport::detectOnsets(clicks, 44100, {.minGapSeconds = 0.3});
  ASSERT_GE(onsets.size(), 6u);
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    // The chosen tempo scales 90 beats a minute even with no track playing: 90 * 0.8 = 72, so
    // clicks lie 60 / 72 = 0.833 s apart.
    EXPECT_NEAR(onsets[i].seconds - onsets[i - 1].seconds, 60.0 / 72, 0.010) << "90 a minute at 80 %";
  }
}

}  // namespace
}  // namespace nimbrel
