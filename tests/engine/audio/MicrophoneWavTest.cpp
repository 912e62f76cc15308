// The WAV files the microphone hears with malformed headers: each is
// refused with its reason or heard for what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/MicrophoneWav.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Opens WAV fixtures with odd or broken headers and checks that each is either refused with the
// right words or read to the expected number of frames. Every Fixture in the table runs through
// one parameterised test, which takes the refusal branch when the fixture has a reason and
// otherwise empties the reader with drain. A last test compares the samples themselves for a file
// with a padded odd chunk, where the number of frames alone would not show a shift.
const fs::path kFixtures = fs::path(NIMBREL_TEST_DATA_DIR) / "wav";

// Reads to the end and leaves the reader used up. Fewer frames than asked for means the end, so a
// fixture of 441 frames takes a single read.
std::vector<float> drain(MicrophoneWav& wav) {
  std::vector<float> frames;
  constexpr std::size_t kBlock = 1000;
  for (;;) {
    frames.resize(frames.size() + kBlock);
    const std::size_t got = wav.read(frames.data() + frames.size() - kBlock, kBlock);
    frames.resize(frames.size() - kBlock + got);
    if (got < kBlock) return frames;
  }
}

// A fixture and what becomes of it: the frames heard at the mixer's rate,
// or the words its refusal holds.
struct Fixture {
  const char* file;
  std::size_t frames = 0;
  // Left empty, it says that the file must be taken. The frame count cannot say so, since a file
  // that is taken may hold 0 frames.
  std::string reason = {};
};

// GoogleTest finds this by argument lookup and shows the file name for a failed case instead of
// the raw bytes of the struct.
void PrintTo(const Fixture& f, std::ostream* out) { *out << f.file; }

class MalformedWav : public ::testing::TestWithParam<Fixture> {};

TEST_P(MalformedWav, IsRefusedWithItsReasonOrHeardForWhatItHolds) {
  const Fixture& f = GetParam();
  const fs::path file = kFixtures / f.file;
  // A fixture that is not there would be refused too; this keeps that from being taken for a
  // verdict on its header.
  ASSERT_TRUE(fs::is_regular_file(file));
  MicrophoneWav::Opened opened = MicrophoneWav::open(file);
  if (!f.reason.empty()) {
    const auto* refused = std::get_if<std::string>(&opened);
    ASSERT_TRUE(refused) << "taken";
    // rfind from position 0 can match only at the start, so the message must begin with the path.
    EXPECT_EQ(refused->rfind(file.string() + ": ", 0), 0u) << *refused;
    EXPECT_NE(refused->find(f.reason), std::string::npos) << *refused;
    return;
  }
  auto* wav = std::get_if<std::unique_ptr<MicrophoneWav>>(&opened);
  // The message is evaluated only when the assertion fails, and the variant then holds the
  // refusal, so std::get does not throw.
  ASSERT_TRUE(wav) << std::get<std::string>(opened);
  const std::vector<float> frames = drain(**wav);
  EXPECT_EQ(frames.size(), f.frames);
  // With no frames this holds trivially, which leaves the count above as the whole check for an
  // empty file.
  EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float s) { return std::isfinite(s) && std::fabs(s) < 1; }));
}

// Begins the refusals for a broken structure or coded samples. Those for a channel count, rate or
// bit depth that is not taken come without it.
constexpr const char* kNotAWav = "not a WAV file we can read: ";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MalformedWav,
    ::testing::Values(
        // Taken: 441 frames of a 441 Hz tone, whatever the sizes say.
        Fixture{"odd-chunk-padded.wav", 441}, Fixture{"data-past-the-end.wav", 441},
        Fixture{"streamed-length.wav", 441}, Fixture{"riff-size-zero.wav", 441},
        Fixture{"extensible-pcm-stereo-48000.wav", 441}, Fixture{"empty-samples.wav", 0},
        Fixture{"half-a-frame.wav", 1},
        // Refused, each for what is wrong with it.
        Fixture{"odd-chunk-unpadded.wav", 0, std::string(kNotAWav) + "it holds no samples chunk"},
        Fixture{"no-samples.wav", 0, std::string(kNotAWav) + "it holds no samples chunk"},
        Fixture{"format-size-past-the-end.wav", 0, std::string(kNotAWav) + "it holds no samples chunk"},
        Fixture{"zero-channels.wav", 0, "0 channels; only mono or stereo are taken"},
        Fixture{"huge-rate.wav", 0, "4294967295 Hz; only 22050, 44100 or 48000 Hz are taken"},
        Fixture{"cut-in-format.wav", 0, std::string(kNotAWav) + "its format chunk is cut short"},
        Fixture{"cut-in-header.wav", 0, std::string(kNotAWav) + "it does not begin with a RIFF WAVE header"},
        Fixture{"big-endian-rifx.wav", 0, std::string(kNotAWav) + "it does not begin with a RIFF WAVE header"},
        Fixture{"rf64.wav", 0, std::string(kNotAWav) + "it does not begin with a RIFF WAVE header"},
        Fixture{"samples-before-format.wav", 0, std::string(kNotAWav) + "its samples come before their format"},
        Fixture{"extensible-float.wav", 0, "32-bit samples; only 16-bit WAV files are taken"},
        Fixture{"extensible-cut.wav", 0, std::string(kNotAWav) + "its extensible format chunk is cut short"},
        Fixture{"frame-size-lies.wav", 0, std::string(kNotAWav) + "its frames are said to take 4 bytes"},
        Fixture{"alaw-8-bit.wav", 0, "8-bit samples; only 16-bit WAV files are taken"},
        Fixture{"ima-adpcm-4-bit.wav", 0, "4-bit samples; only 16-bit WAV files are taken"},
        Fixture{"float-tag-16-bit.wav", 0, std::string(kNotAWav) + "its samples are coded (format 0x0003)"},
        Fixture{"endless-empty-chunks.wav", 0, std::string(kNotAWav) + "no samples among its first 4096 chunks"}),
    [](const auto& info) {
      // Test names may not hold dots or dashes: "odd-chunk-padded.wav" becomes "oddchunkpadded".
      // Two fixtures that differ only in dashes, or only after the first dot, would get the same
      // name.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::erase(name, '-');
      return name;
    });

// If the pad byte after the odd chunk were not skipped, what follows would be read one byte off;
// comparing each value shows that the samples begin where they should.
TEST(MalformedWav, APaddedOddChunkLeavesTheSamplesAsTheyAre) {
  MicrophoneWav::Opened opened = MicrophoneWav::open(kFixtures / "odd-chunk-padded.wav");
  auto* wav = std::get_if<std::unique_ptr<MicrophoneWav>>(&opened);
  ASSERT_TRUE(wav);
  const std::vector<float> frames = drain(**wav);
  ASSERT_EQ(frames.size(), 441u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // A cycle takes 100 frames, so frame 25 is the crest: 16000, heard as 16000 / 32768 = 0.488.
    // The cast cuts towards zero and does not round, and the fixture's samples have to agree with
    // that.
    const auto sample = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 441 * static_cast<double>(i) / 44100));
    ASSERT_FLOAT_EQ(frames[i], static_cast<float>(sample) / 32768.0f) << "frame " << i;
  }
}

}  // namespace
}  // namespace engine
