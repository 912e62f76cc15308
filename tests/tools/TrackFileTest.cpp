// The rendered backing tracks in the resource tree: all 48 present as
// 22050 Hz Ogg Vorbis, and decoded, one pass long to the sample, at one
// loudness, and joining end to start without a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <vector>

#include "support/TempDir.h"
#include "support/VorbisHeader.h"
#include "tools/tracks/Arrangement.h"
#include "tools/tracks/Pcm.h"
#include "tools/tracks/Style.h"

namespace {

using nimbrel::tracks::Pcm;
using nimbrel::tracks::Style;

// In dBFS, so below zero; each decoded track is held to it within half a decibel.
constexpr double kTargetRmsDbfs = -20.0;
constexpr int kRate = 22050;

struct Track {
  Style style;
  int key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Track;
// failures then show the file name instead of raw bytes.
void PrintTo(const Track& track, std::ostream* out) { *out << nimbrel::tracks::trackFileName(track.key, track.style); }

std::filesystem::path pathOf(const Track& track) {
  return std::filesystem::path(NIMBREL_RESOURCE_DIR) / "audio" / nimbrel::tracks::trackFileName(track.key, track.style);
}

// The largest step across the loop point, over the largest step between
// neighbouring samples within `window` frames either side of it (per channel).
double seamRatio(const Pcm& pcm, long window) {
  const long frames = pcm.frames();
  double worst = 0;
  for (int c = 0; c < pcm.channels; ++c) {
    const auto at = [&](long frame) { return pcm.samples[static_cast<std::size_t>(frame * pcm.channels + c)]; };
    // The tiny floor keeps the division below defined when both windows are constant; a jump
    // between two flat ends then gives a huge ratio.
    double local = 1e-9;
    // Reads the first and the last `window` frames, so the caller must pass audio at least that
    // long.
    for (long i = 0; i + 1 < window; ++i) {
      local = std::max<double>(local, std::fabs(at(i + 1) - at(i)));
      local = std::max<double>(local, std::fabs(at(frames - 1 - i) - at(frames - 2 - i)));
    }
    worst = std::max(worst, std::fabs(at(0) - at(frames - 1)) / local);
  }
  return worst;
}

// `cycles` counts over the whole buffer, so a whole number loops cleanly and a fraction leaves a
// jump at the join.
Pcm sine(double cycles, long frames) {
  Pcm pcm{.sampleRate = kRate, .channels = 1, .samples = {}};
  for (long i = 0; i < frames; ++i) {
    pcm.samples.push_back(
        static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * cycles * static_cast<double>(i) / frames)));
  }
  return pcm;
}

TEST(TrackSeam, MeasureTellsAJoinFromAJump) {
  EXPECT_LE(seamRatio(sine(200.0, 44100), 128), 1.0);
  // A quarter cycle too many ends the wave near its peak of 0.5, while its steepest step is about
  // 0.014, a ratio of about 35. In the case below, a tenth of a cycle short ends near -0.3, a
  // ratio of about 21.
  EXPECT_GT(seamRatio(sine(200.25, 44100), 128), 10.0);
  EXPECT_GT(seamRatio(sine(199.9, 44100), 128), 2.0);
}

class TrackFile : public ::testing::TestWithParam<Track> {};

TEST_P(TrackFile, IsAStereoVorbisStreamAt22050Hz) {
  const auto header = testsupport::vorbisHeader(pathOf(GetParam()));
  // Fatal, because the checks below dereference the header.
  ASSERT_TRUE(header.has_value()) << pathOf(GetParam()) << " is missing or not Ogg Vorbis";
  EXPECT_EQ(header->rate, kRate);
  EXPECT_EQ(header->channels, 2);
}

TEST_P(TrackFile, DecodesToOneSeamlessPassAtTheTargetLoudness) {
  const Track track = GetParam();
  const testsupport::TempDir dir;
  const auto wav = dir / (nimbrel::tracks::trackFileName(track.key, track.style) + ".wav");
  const std::string command =
      std::string(NIMBREL_OGGDEC) + " -Q -o '" + wav.string() + "' '" + pathOf(track).string() + "'";
  // Fatal, since there is no WAV to read unless the decoder succeeded.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto decoded = nimbrel::tracks::readWav(wav.string());
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Pcm& pcm = decoded.value();
  EXPECT_EQ(pcm.sampleRate, kRate);

  const auto arrangement = nimbrel::tracks::arrange(track.style, track.key);
  // The floating 60.0 keeps fractions of a second. For instance, 16 bars of 4 beats at 120 bpm
  // last 32 s, or 705600 frames at kRate.
  const double seconds = arrangement.bars * arrangement.beatsPerBar * 60.0 / arrangement.bpm;
  EXPECT_NEAR(static_cast<double>(pcm.frames()), seconds * kRate, 2.0);

  // Within half a decibel either side, so any two tracks are within one.
  EXPECT_NEAR(nimbrel::tracks::rmsDbfs(pcm), kTargetRmsDbfs, 0.5);
  EXPECT_LT(nimbrel::tracks::peakDbfs(pcm), -0.1);
  // Stops a short decode before seamRatio would index outside its samples with a window of 128.
  ASSERT_GT(pcm.frames(), 1000);
  EXPECT_LE(seamRatio(pcm, 128), 1.0);
}

std::vector<Track> everyTrack() {
  std::vector<Track> all;
  for (Style style : nimbrel::tracks::kStyles) {
    // The keys run from 0 to 11 and also index kKeyNames in the test names below.
    for (int key = 0; key < 12; ++key) all.push_back({.style = style, .key = key});
  }
  return all;
}

// GoogleTest needs a unique name for each parameter; style and key together identify a track.
INSTANTIATE_TEST_SUITE_P(AllTracks, TrackFile, ::testing::ValuesIn(everyTrack()), [](const auto& test) {
  return std::string(nimbrel::tracks::styleName(test.param.style)) + "_" +
         std::string(nimbrel::tracks::kKeyNames[static_cast<std::size_t>(test.param.key)]);
});

}  // namespace
