// The listening meter as a player meets it: the practice screen listens to
// a tone (a file as its microphone) and its state dump says what the meter
// in the top bar shows while the tone sounds, after it, after a stop and
// when the run is done.
#include <gtest/gtest.h>

#include <cmath>

#include "PracticeFixture.h"
#include "engine/audio/SoundFiles.h"
#include "engine/script/StateDump.h"

namespace nimbrel {
namespace {

using testsupport::Position;
using testsupport::Row;
using testsupport::rowWith;

constexpr int kRate = 44100;
constexpr double kLeadSeconds = 0.3;
constexpr double kToneSeconds = 1.6;

// Silence, a steady sine of `hz` starting at once, then silence.
engine::testfiles::Pcm toneWithSilenceAround(double hz, double amplitude) {
  engine::testfiles::Pcm pcm = engine::testfiles::sine(hz, kRate, 1, kToneSeconds, amplitude);
  pcm.samples.insert(pcm.samples.begin(), static_cast<std::size_t>(kLeadSeconds * kRate), 0.0f);
  pcm.samples.resize(pcm.samples.size() + static_cast<std::size_t>(2.0 * kRate), 0.0f);
  return pcm;
}

double hzOf(double midi) { return 440 * std::pow(2.0, (midi - 69) / 12); }

class ListenMeterHearing : public ::testing::Test, public testsupport::PracticeFixture {
 protected:
  nlohmann::json meter() { return engine::dumpState(*engine)["listenMeter"]; }
  // Listens on the position on screen to the tone, from its first frame.
  void listenTo(double hz, double amplitude = 0.3) {
    const auto file = dir / ("tone" + std::to_string(files_++) + ".wav");
    engine::testfiles::writeWav(file, toneWithSilenceAround(hz, amplitude));
    tap("butListen");
    ASSERT_TRUE(scene().listeningToPosition());
    ASSERT_FALSE(engine->audio().listenToFile(file)) << file;
  }
  // F2 and F#2 on the low e string, which no tone of the tests is: the run waits.
  void openTwoNotes() {
    Row lowE(7);
    lowE[1] = {"R", ""};
    lowE[2] = {"N", ""};
    open({{"0", "P", "", {Row(7), Row(7), Row(7), Row(7), Row(7), lowE}}});
  }

 private:
  int files_ = 0;
};

struct ToneCase {
  const char* what;
  double midi;  // the tone's pitch, fractional
  const char* note;
  double cents;
};

void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.what; }

class ListenMeterTone : public ::testing::WithParamInterface<ToneCase>, public ListenMeterHearing {};

TEST_P(ListenMeterTone, NamesTheNoteAndHowFarOffItIsWhileItSoundsAndEmptiesAfter) {
  const auto& c = GetParam();
  openTwoNotes();
  wait(500);
  listenTo(hzOf(c.midi));
  wait(100);
  const nlohmann::json before = meter();
  EXPECT_EQ(before["visible"], true);
  EXPECT_EQ(before["levelDb"], -120) << "the lead-in is silence";
  EXPECT_EQ(before["note"], "");
  EXPECT_EQ(before["cents"], nullptr);

  wait(1000);  // the tone has sounded for 0.8 s
  const nlohmann::json sounding = meter();
  EXPECT_EQ(sounding["visible"], true);
  // A sine at 0.3 has an RMS of -13.5 dBFS.
  EXPECT_NEAR(sounding["levelDb"].get<double>(), -13.5, 1.0);
  EXPECT_NEAR(sounding["peakDb"].get<double>(), -13.5, 1.0);
  EXPECT_EQ(sounding["note"], c.note) << c.what;
  ASSERT_TRUE(sounding["cents"].is_number()) << c.what;
  EXPECT_NEAR(sounding["cents"].get<double>(), c.cents, 3) << c.what;
  EXPECT_TRUE(named("listenMeterNeedle")) << "the needle shows";

  wait(2100);  // the tone ended 1.3 s ago
  const nlohmann::json after = meter();
  EXPECT_EQ(after["visible"], true);
  EXPECT_EQ(after["levelDb"], -120);
  EXPECT_EQ(after["note"], "") << "no pitch in silence";
  EXPECT_EQ(after["cents"], nullptr);
  EXPECT_FALSE(named("listenMeterNeedle"));
  // The peak holds the loudest moment of the tone for a second, then falls
  // 20 dB a second: by now it has fallen for 0.3 to 1.3 s.
  EXPECT_LT(after["peakDb"].get<double>(), -18.5);
  EXPECT_GT(after["peakDb"].get<double>(), -41);
}

INSTANTIATE_TEST_SUITE_P(Tones, ListenMeterTone,
                         ::testing::Values(ToneCase{"A440", 69, "A4", 0}, ToneCase{"ThirtyCentsSharp", 69.3, "A4", 30},
                                           ToneCase{"TwentyCentsFlat", 68.8, "A4", -20},
                                           ToneCase{"CSharp4", 61, "C#4", 0}, ToneCase{"LowE", 40, "E2", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ListenMeterHearing, GoesWhenListeningStops) {
  openTwoNotes();
  wait(500);
  listenTo(440);
  wait(1000);
  ASSERT_EQ(meter()["note"], "A4");
  ASSERT_TRUE(named("listenMeter"));
  tap("butListen");
  wait(100);
  EXPECT_FALSE(scene().listeningToPosition());
  EXPECT_EQ(meter()["visible"], false);
  EXPECT_FALSE(named("listenMeter"));
}

TEST_F(ListenMeterHearing, GoesWhenTheRunIsDone) {
  // A4 alone, at the fifth fret of the high e string: the tone finishes the run.
  open({{"5", "P", "", {rowWith(1, "R")}}});
  wait(500);
  listenTo(440);
  wait(1500);
  ASSERT_TRUE(scene().listenResult) << "the run heard its one note";
  EXPECT_FALSE(scene().listeningToPosition());
  EXPECT_EQ(meter()["visible"], false);
  EXPECT_FALSE(named("listenMeter"));
}

}  // namespace
}  // namespace nimbrel
