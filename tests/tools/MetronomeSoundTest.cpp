// The metronome's click and accent in the resource tree, decoded with oggdec:
// short mono one-shots that sound from their first frames, the accent louder
// and brighter than the click, both under the peak ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDir.h"
#include "support/VorbisHeader.h"
#include "tools/samples/MetronomeRender.h"
#include "tools/tracks/Pcm.h"

namespace nimbrel {
namespace {

using tracks::Pcm;

const std::filesystem::path kResources = NIMBREL_RESOURCE_DIR;

std::optional<Pcm> decoded(const char* file) {
  const testsupport::TempDir dir;
  const auto wav = dir.path() / "click.wav";
  const std::string command =
      std::string(NIMBREL_OGGDEC) + " -Q -o '" + wav.string() + "' '" + (kResources / file).string() + "'";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  auto pcm = tracks::readWav(wav.string());
  if (!pcm.ok()) return std::nullopt;
  return std::move(pcm.value());
}

double dbfs(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-12)); }

double peakOf(const Pcm& pcm, long from, long to) {
  double peak = 0;
  for (long i = from; i < std::min(to, pcm.frames()); ++i) {
    peak = std::max(peak, std::fabs(static_cast<double>(pcm.samples[static_cast<std::size_t>(i)])));
  }
  return peak;
}

// How much of the sound's energy lies in its fast changes: the energy of the
// first difference over the energy of the signal, which rises with pitch and
// with the share of high partials.
double brightness(const Pcm& pcm) {
  double energy = 1e-12;
  double change = 0;
  for (std::size_t i = 1; i < pcm.samples.size(); ++i) {
    energy += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    const double d = static_cast<double>(pcm.samples[i]) - pcm.samples[i - 1];
    change += d * d;
  }
  return change / energy;
}

class MetronomeSound : public ::testing::TestWithParam<const char*> {};

TEST_P(MetronomeSound, IsAShortMonoOneShotThatSoundsFromItsStartAndEndsInSilence) {
  const auto header = testsupport::vorbisHeader(kResources / GetParam());
  ASSERT_TRUE(header.has_value()) << GetParam() << " is missing or not Ogg Vorbis";
  EXPECT_EQ(header->channels, 1);
  EXPECT_EQ(header->rate, 44100);
  const auto pcm = decoded(GetParam());
  ASSERT_TRUE(pcm.has_value());
  const double seconds = static_cast<double>(pcm->frames()) / pcm->sampleRate;
  EXPECT_GE(seconds, 0.08);
  EXPECT_LE(seconds, 0.15);
  const long ms = pcm->sampleRate / 1000;
  EXPECT_GT(dbfs(peakOf(*pcm, 0, 2 * ms)), -40.0) << "no sound within the first 2 ms";
  EXPECT_LT(dbfs(peakOf(*pcm, 0, 1)), -40.0) << "starts with a step";
  EXPECT_LT(dbfs(peakOf(*pcm, pcm->frames() - ms, pcm->frames())), -50.0) << "does not end in silence";
  EXPECT_LT(tracks::peakDbfs(*pcm), -1.0);
  EXPECT_GT(tracks::peakDbfs(*pcm), -8.0) << "too quiet to be heard over a track";
}

INSTANTIATE_TEST_SUITE_P(Sounds, MetronomeSound,
                         ::testing::Values(samples::kMetronomeClickFile, samples::kMetronomeAccentFile));

TEST(MetronomeSounds, TheAccentIsLouderAndBrighterThanTheClick) {
  const auto click = decoded(samples::kMetronomeClickFile);
  const auto accent = decoded(samples::kMetronomeAccentFile);
  ASSERT_TRUE(click && accent);
  EXPECT_GT(tracks::peakDbfs(*accent), tracks::peakDbfs(*click) + 2.0);
  EXPECT_GT(tracks::rmsDbfs(*accent), tracks::rmsDbfs(*click) + 1.0);
  EXPECT_GT(brightness(*accent), brightness(*click) * 1.1);
}

}  // namespace
}  // namespace nimbrel
