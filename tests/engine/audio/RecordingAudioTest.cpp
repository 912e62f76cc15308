/*
 * Checks the audio backend that plays nothing and writes each call down as a line of text. Most
 * tests drive it directly and compare the whole list from calls(), so the order, the wording and
 * the lines for failed calls are all fixed here. The numbers it hands out for streams and voices
 * start at 1 and turn up again in the later lines.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"

namespace engine {
namespace {

// The last part of this path has to be "data", since loading the folder itself is expected to log
// "load data failed".
const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

TEST(RecordingAudio, LoadsOnlyFilesThatCanBeRead) {
  RecordingAudio audio;

  const auto first = audio.loadStream(dataDir / "backing_C_major.ogg");
  const auto missing = audio.loadStream(dataDir / "missing.ogg");
  // A folder exists but is no readable file, so it has to fail just as a missing path does.
  const auto folder = audio.loadStream(dataDir);
  const auto second = audio.loadStream(dataDir / "backing_A_minor.ogg");

  EXPECT_EQ(first, 1);
  EXPECT_EQ(missing, std::nullopt);
  EXPECT_EQ(folder, std::nullopt);
  // Failed loads use up no number: two of them lie between the good ones, and the second good load
  // still gets 2.
  EXPECT_EQ(second, 2);
  EXPECT_EQ(audio.calls(), (std::vector<std::string>{"load backing_C_major.ogg", "load missing.ogg failed",
                                                     "load data failed", "load backing_A_minor.ogg"}));
}

TEST(RecordingAudio, DecodesNothingSoKnowsNoStreamsLength) {
  Audio audio(std::make_unique<RecordingAudio>());
  const auto stream = audio.loadStream(dataDir / "backing_C_major.ogg");
  ASSERT_TRUE(stream);
  // The stream did load, so the empty length comes from the backend and not from a bad handle.
  EXPECT_FALSE(audio.lengthSeconds(*stream));
}

TEST(RecordingAudio, WritesDownEveryCall) {
  RecordingAudio audio;
  const int stream = audio.loadStream(dataDir / "backing_C_major.ogg").value();

  EXPECT_TRUE(audio.play(stream, 1, -1));
  audio.pause(1);
  audio.resume(1);
  audio.stop(1);
  EXPECT_TRUE(audio.play(stream, 2, 3));
  audio.release(stream);

  EXPECT_EQ(audio.calls(), (std::vector<std::string>{"load backing_C_major.ogg", "play 1 channel 1 loops -1", "pause 1",
                                                     "resume 1", "stop 1", "play 1 channel 2 loops 3", "release 1"}));
}

TEST(RecordingAudio, PlayFailsForStreamsItDoesNotHold) {
  RecordingAudio audio;
  const int stream = audio.loadStream(dataDir / "backing_C_major.ogg").value();
  audio.release(stream);

  EXPECT_FALSE(audio.play(stream, 1, -1));
  // 42 was never handed out, while the stream above was released; both are refused, and the
  // refusal is logged too.
  EXPECT_FALSE(audio.play(42, 1, -1));
  EXPECT_EQ(audio.calls().back(), "play 42 channel 1 loops -1 failed");
}

TEST(RecordingAudio, WritesDownSamplesAndTheirVoices) {
  RecordingAudio audio;
  const auto first = audio.playSample(dataDir / "backing_C_major.ogg", -6, 0.5);
  const auto missing = audio.playSample(dataDir / "missing.wav", 0, 0);
  ASSERT_TRUE(first);
  EXPECT_FALSE(missing);
  audio.pauseVoice(*first);
  audio.resumeVoice(*first);
  audio.stopVoice(*first);
  // This holds even after stopVoice, and the question itself leaves no line in the log.
  EXPECT_FALSE(audio.voiceEnded(*first)) << "a silent sample never runs out";
  EXPECT_EQ(audio.calls(),
            (std::vector<std::string>{"sample backing_C_major.ogg gain -6 pan 0.5", "sample missing.wav failed",
                                      "pause voice 1", "resume voice 1", "stop voice 1"}));
}

TEST(RecordingAudio, WritesDownTempoAndTheMetronome) {
  RecordingAudio audio;
  audio.setTempo(1, 0.75);
  MetronomeBeats beats{.click = dataDir / "backing_C_major.ogg", .accent = dataDir / "missing.wav"};
  // The click can be read but the accent cannot, and one bad file is enough to refuse the start.
  // The logged line names both files.
  EXPECT_FALSE(audio.startMetronome(beats));
  beats.accent = dataDir / "backing_A_minor.ogg";
  // A channel to follow adds "follow 1" to the end of the logged line.
  beats.followChannel = 1;
  EXPECT_TRUE(audio.startMetronome(beats));
  audio.holdMetronome(true);
  audio.holdMetronome(false);
  audio.stopMetronome();
  EXPECT_EQ(audio.calls(), (std::vector<std::string>{"tempo 1 0.75", "metronome backing_C_major.ogg missing.wav failed",
                                                     "metronome backing_C_major.ogg backing_A_minor.ogg follow 1",
                                                     "hold metronome", "resume metronome", "metronome off"}));
}

}  // namespace
}  // namespace engine
