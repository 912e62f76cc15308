// The microphone fed from a WAV file in virtual time: what the app's
// listener gets, block by block, against the file's own samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "MixHarness.h"
#include "engine/audio/MicrophoneWav.h"
#include "engine/script/StateDump.h"
#include "support/ToneMeasure.h"

namespace engine {
namespace {

// Feeds WAV files to the microphone of a MixHarness engine and compares what the listener receives
// with samples worked out from the same Pcm. A test starts a listener made by into, arms a file
// with listenToFile, and moves virtual time with runTo; blocks then collect in a Heard with their
// start times. monoOf gives the exact samples expected at 44100 Hz, while wholeOf reads a file
// directly for rates that need conversion. Arming and listening may come in either order, and the
// tests cover both, along with stopping, suspending and refused files.
constexpr double kToneHz = 440;
constexpr double kAmplitude = 0.5;

// The blocks joined end to end. startMs and offsets have one entry for each block, so the same
// index finds a block's time and its place in frames.
struct Heard {
  std::vector<float> frames;
  std::vector<double> startMs;
  std::vector<std::size_t> offsets;  // where each block begins in frames
};

// The callback holds a reference, so `heard` must outlive the listening it is passed to.
std::function<void(std::span<const float>, double)> into(Heard& heard) {
  return [&heard](std::span<const float> mono, double startMs) {
    // Taken before the insert below, while the size is still the index of this block's first
    // frame.
    heard.offsets.push_back(heard.frames.size());
    heard.startMs.push_back(startMs);
    heard.frames.insert(heard.frames.end(), mono.begin(), mono.end());
  };
}

// Half a second of the tone (on the left only when `leftOnly`), then half a second of silence.
testfiles::Pcm toneThenSilence(int rate, int channels, bool leftOnly = false) {
  testfiles::Pcm pcm = testfiles::sine(kToneHz, rate, channels, 0.5, kAmplitude, leftOnly ? 1 : -1);
  // The tone fills half a second, so doubling the interleaved samples adds an equal length of
  // zeros: in stereo at 44100 Hz, 44100 samples become 88200.
  pcm.samples.resize(pcm.samples.size() * 2, 0.0f);
  return pcm;
}

// The file's samples as 16-bit values read back, mixed to mono.
std::vector<float> monoOf(const testfiles::Pcm& pcm) {
  std::vector<float> mono;
  const auto width = static_cast<std::size_t>(pcm.channels);
  for (std::size_t f = 0; f < pcm.frames(); ++f) {
    float sum = 0;
    for (std::size_t c = 0; c < width; ++c) {
      const float s = std::clamp(pcm.samples[f * width + c], -1.0f, 1.0f);
      // Scaled by 32767 going in but divided by 32768 coming back, so full scale does not return
      // as 1: 1.0 becomes 32767 / 32768, while 0.5 rounds from 16383.5 to 16384 and returns as
      // 0.5.
      sum += static_cast<float>(std::lround(s * 32767)) / 32768.0f;
    }
    // The mean and not the sum: a tone on the left only is heard at half its height, 0.5 becoming
    // 0.25.
    mono.push_back(sum / static_cast<float>(width));
  }
  return mono;
}

// Every frame the microphone hears of the file, read in one go.
std::optional<std::vector<float>> wholeOf(const std::filesystem::path& file) {
  MicrophoneWav::Opened opened = MicrophoneWav::open(file);
  auto* wav = std::get_if<std::unique_ptr<MicrophoneWav>>(&opened);
  // The variant holds a refusal instead of a reader when the file is not taken.
  if (!wav) return std::nullopt;
  std::vector<float> frames;
  constexpr std::size_t kBlock = 4096;
  for (;;) {
    // Room for a full block is added, the read fills that tail, and the unused part is cut off
    // again. A short read marks the end, so 44100 frames come as ten blocks of 4096 and a last one
    // of 3140; an exact multiple of 4096 takes one more read that returns 0.
    frames.resize(frames.size() + kBlock);
    const std::size_t got = (*wav)->read(frames.data() + frames.size() - kBlock, kBlock);
    frames.resize(frames.size() - kBlock + got);
    if (got < kBlock) return frames;
  }
}

TEST(Microphone, HearsTheFileSampleForSampleInStepWithTheClock) {
  struct Case {
    int channels;
    bool leftOnly;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{2, true}}) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels" + (c.leftOnly ? ", left only" : ""));
    MixHarness mix;
    // Starts off a whole frame: 123400 us * 44100 / 1000000 is 5441.94, which frameAt cuts to
    // 5441. Listening to 1500 ms, frame 66150, must therefore bring 60709 frames.
    mix.advanceToMs(123.4);
    const testfiles::Pcm pcm = toneThenSilence(44100, c.channels, c.leftOnly);
    Heard heard;
    ASSERT_TRUE(mix.audio().startListening(into(heard)));
    ASSERT_FALSE(mix.audio().listenToFile(mix.wav("tone.wav", pcm)));
    runTo(mix, 1500);
    const std::int64_t first = MixHarness::frameAt(fromMillis(123.4));
    ASSERT_EQ(static_cast<std::int64_t>(heard.frames.size()), MixHarness::frameAt(fromMillis(1500)) - first);
    const std::vector<float> expected = monoOf(pcm);
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_FLOAT_EQ(heard.frames[i], expected[i]) << "frame " << i;
    // The file's 44100 frames are over before 1500 ms; the listener still gets blocks, of exact
    // zeros.
    for (std::size_t i = expected.size(); i < heard.frames.size(); ++i) ASSERT_EQ(heard.frames[i], 0.0f);
    for (std::size_t b = 0; b < heard.offsets.size(); ++b) {
      // Block times must follow from the count of frames since engine time 0, whatever uneven
      // steps runTo takes, so they cannot drift.
      const auto frame = static_cast<double>(first + static_cast<std::int64_t>(heard.offsets[b]));
      ASSERT_DOUBLE_EQ(heard.startMs[b], frame * 1000.0 / 44100) << "block " << b;
    }
  }
}

TEST(Microphone, BringsOtherRatesToTheMixersKeepingLengthAndPitch) {
  struct Case {
    int rate;
    int channels;
  };
  for (const Case c : {Case{22050, 1}, Case{48000, 1}, Case{48000, 2}, Case{22050, 2}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    MixHarness mix;
    const testfiles::Pcm pcm = toneThenSilence(c.rate, c.channels);
    const auto file = mix.wav("tone.wav", pcm);
    const std::optional<std::vector<float>> read = wholeOf(file);
    ASSERT_TRUE(read);
    const double seconds = static_cast<double>(pcm.frames()) / c.rate;
    // One second in the file must stay one second, 44100 frames, give or take the one that
    // conversion may round away or add.
    EXPECT_NEAR(static_cast<double>(read->size()), seconds * 44100, 1.0);

    Heard heard;
    ASSERT_TRUE(mix.audio().startListening(into(heard)));
    ASSERT_FALSE(mix.audio().listenToFile(file));
    runTo(mix, 1200);
    ASSERT_GE(heard.frames.size(), read->size());
    // Converted in the small blocks the clock asks for, the file must give the same frames as in
    // reads of 4096: the converter's state has to carry over from block to block.
    EXPECT_TRUE(std::equal(read->begin(), read->end(), heard.frames.begin()));
    // Skips the first 50 ms and takes 400 ms, 17640 frames, ending at 450 ms. That keeps the
    // converter's edges at the start of the tone and at its end, 500 ms, out of the measurement.
    const std::span<const float> steady(heard.frames.data() + 2205, 44100 * 4 / 10);
    EXPECT_NEAR(testsupport::zeroCrossingFrequency(steady, 44100), kToneHz, 0.5);
    EXPECT_NEAR(testsupport::rms(steady), kAmplitude / std::sqrt(2.0), 0.01);
  }
}

TEST(Microphone, MetersTheLast50MsOfTheToneAndReadsSilenceAsMinus120) {
  MixHarness mix;
  Heard heard;
  EXPECT_EQ(mix.audio().inputLevelDb(), -120);
  ASSERT_TRUE(mix.audio().startListening(into(heard)));
  ASSERT_FALSE(mix.audio().listenToFile(mix.wav("tone.wav", toneThenSilence(44100, 1))));
  runTo(mix, 300);
  // The RMS level of a sine is its amplitude over the square root of 2: 0.5 gives 0.354, about
  // -9.03 dB.
  const double toneDb = 20 * std::log10(kAmplitude / std::sqrt(2.0));
  EXPECT_NEAR(mix.audio().inputLevelDb(), toneDb, 0.5);
  const nlohmann::json input = dumpState(mix.engine())["audio"]["input"];
  EXPECT_EQ(input["listening"], true);
  EXPECT_NEAR(input["levelDb"].get<double>(), toneDb, 0.5);
  // The tone ended at 500 ms, so the 50 ms before this point hold only zeros and the meter is back
  // at its floor.
  runTo(mix, 800);
  EXPECT_EQ(mix.audio().inputLevelDb(), -120);
  mix.audio().stopListening();
  EXPECT_FALSE(mix.audio().listening());
  EXPECT_EQ(dumpState(mix.engine())["audio"]["input"]["listening"], false);
}

TEST(Microphone, AFileGivenBeforeListeningBeginsWhenTheAppListens) {
  MixHarness mix;
  const testfiles::Pcm pcm = toneThenSilence(44100, 1);
  ASSERT_FALSE(mix.audio().listenToFile(mix.wav("tone.wav", pcm)));
  runTo(mix, 200);
  Heard heard;
  ASSERT_TRUE(mix.audio().startListening(into(heard)));
  runTo(mix, 400);
  ASSERT_FALSE(heard.frames.empty());
  const std::vector<float> expected = monoOf(pcm);
  // Only the 8820 frames from 200 to 400 ms are compared, well within the 44100 expected. They
  // must match from the file's first frame: time that passed before listening began used up none
  // of it.
  EXPECT_TRUE(std::equal(heard.frames.begin(), heard.frames.end(), expected.begin()));
  EXPECT_DOUBLE_EQ(heard.startMs.front(), static_cast<double>(MixHarness::frameAt(fromMillis(200))) * 1000 / 44100);
}

TEST(Microphone, ListenStopLeavesSilence) {
  MixHarness mix;
  Heard heard;
  ASSERT_TRUE(mix.audio().startListening(into(heard)));
  ASSERT_FALSE(mix.audio().listenToFile(mix.wav("tone.wav", toneThenSilence(44100, 1))));
  runTo(mix, 100);
  const std::size_t before = heard.frames.size();
  mix.audio().stopListeningToFile();
  runTo(mix, 300);
  // Blocks must keep coming after the file is dropped; without this check the peak below could be
  // taken over nothing and pass.
  ASSERT_GT(heard.frames.size(), before);
  EXPECT_EQ(testsupport::peak(std::span<const float>(heard.frames).subspan(before)), 0.0);
}

TEST(Microphone, AListenerThatStopsFromItsBlockGetsNoMore) {
  MixHarness mix;
  int blocks = 0;
  ASSERT_TRUE(mix.audio().startListening([&](std::span<const float>, double) {
    ++blocks;
    mix.audio().stopListening();
  }));
  // One jump of 500 ms, in which many more blocks would fall due; the stop made inside the first
  // has to hold back the rest.
  mix.advanceToMs(500);
  EXPECT_EQ(blocks, 1);
  EXPECT_FALSE(mix.audio().listening());
}

// Writes a mono WAV with a sound header and 24-bit samples, so that its depth is the one reason to
// refuse it. Sizes follow from 3 bytes a frame: 4410 frames make 13230 bytes of data and a RIFF
// size of 13266.
void writeWav24(const std::filesystem::path& file, int rate) {
  std::ofstream out(file, std::ios::binary);
  const auto put = [&out](std::uint32_t value, int bytes) {
    // Lowest byte first, as RIFF stores numbers: 13266, or 0x33D2, in 4 bytes is D2 33 00 00.
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const std::uint32_t frames = 4410;
  out << "RIFF";
  put(36 + frames * 3, 4);
  out << "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate) * 3, 4);
  put(3, 2);
  put(24, 2);
  out << "data";
  put(frames * 3, 4);
  for (std::uint32_t i = 0; i < frames; ++i) put((i * 997) & 0xFFFFFF, 3);
}

TEST(Microphone, RefusesFilesItCannotHearWithTheReason) {
  MixHarness mix;
  writeWav24(mix.file("deep.wav"), 44100);
  mix.wav("phone.wav", testfiles::sine(kToneHz, 8000, 1, 0.2, kAmplitude));
  std::ofstream(mix.file("words.wav")) << "not a sound";
  struct Case {
    std::string file;
    std::string reason;
  };
  for (const Case& c : {Case{"deep.wav", "24-bit"}, Case{"phone.wav", "8000 Hz"}, Case{"missing.wav", "cannot open"},
                        Case{"words.wav", "not a WAV"}}) {
    SCOPED_TRACE(c.file);
    // No listener has been started, so the refusal has to come from this call and not from a later
    // read.
    const auto refused = mix.audio().listenToFile(mix.file(c.file));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find(c.reason), std::string::npos) << *refused;
  }
}

TEST(Microphone, SuspendStopsItAndResumeLeavesItForTheAppToStartAgain) {
  MixHarness mix;
  Heard heard;
  ASSERT_TRUE(mix.audio().startListening(into(heard)));
  ASSERT_FALSE(mix.audio().listenToFile(mix.wav("tone.wav", toneThenSilence(44100, 1))));
  runTo(mix, 100);
  mix.engine().deliver(AppEvent::Suspend);
  EXPECT_FALSE(mix.audio().listening());
  const std::size_t before = heard.frames.size();
  runTo(mix, 300);
  EXPECT_EQ(heard.frames.size(), before);
  // Resuming must not turn the microphone on by itself: the frame count stays where the suspend
  // left it until startListening is called again.
  mix.engine().deliver(AppEvent::Resume);
  runTo(mix, 500);
  EXPECT_FALSE(mix.audio().listening());
  EXPECT_EQ(heard.frames.size(), before);

  ASSERT_TRUE(mix.audio().startListening(into(heard)));
  runTo(mix, 700);
  // From 500 to 700 ms is 30870 - 22050 = 8820 frames; the suspended time is neither delivered
  // late nor counted.
  const std::int64_t expected = MixHarness::frameAt(fromMillis(700)) - MixHarness::frameAt(fromMillis(500));
  EXPECT_EQ(static_cast<std::int64_t>(heard.frames.size() - before), expected);
  // The block whose offset equals the old frame count is the first one after the restart, and it
  // must carry the time of the restart, 500 ms.
  const auto resumedBlock = std::find(heard.offsets.begin(), heard.offsets.end(), before);
  ASSERT_NE(resumedBlock, heard.offsets.end());
  const auto index = static_cast<std::size_t>(resumedBlock - heard.offsets.begin());
  EXPECT_DOUBLE_EQ(heard.startMs[index], static_cast<double>(MixHarness::frameAt(fromMillis(500))) * 1000 / 44100);
}

}  // namespace
}  // namespace engine
