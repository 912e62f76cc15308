/*
 * Drives the channel states of Audio over a backend that plays nothing and writes down the calls
 * it receives. Tests load streams, play, pause, resume or stop them on numbered channels, then
 * compare the state and file Audio reports with the calls that reached the backend. This shows
 * both what Audio remembers and which requests it answers without bothering the backend.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"

namespace engine {

// Stands outside the unnamed namespace because GoogleTest's lookup by argument searches the
// namespace of ChannelState itself.
void PrintTo(ChannelState state, std::ostream* out) {
  // Indexed by the enum's value, so the names must keep the order in which ChannelState declares
  // its states.
  constexpr const char* names[] = {"Stopped", "Playing", "Paused"};
  *out << names[static_cast<int>(state)];
}

namespace {

const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

// Audio owns the backend; the fixture keeps a plain pointer to read its log, valid while audio_
// lives.
class AudioOverRecording : public ::testing::Test {
 protected:
  AudioOverRecording() {
    auto backend = std::make_unique<RecordingAudio>();
    // Taken before the move, which leaves `backend` null.
    recording_ = backend.get();
    audio_.emplace(std::move(backend));
  }

  // The calls made since the last time this was asked.
  std::vector<std::string> newCalls() {
    // The log keeps growing, so seen_ remembers how much was handed out and the next call starts
    // there. Calling this and dropping the result skips the calls of a test's setup.
    const auto& calls = recording_->calls();
    std::vector<std::string> fresh(calls.begin() + static_cast<std::ptrdiff_t>(seen_), calls.end());
    seen_ = calls.size();
    return fresh;
  }

  Audio& audio() { return *audio_; }
  const RecordingAudio& recording() const { return *recording_; }

 private:
  RecordingAudio* recording_ = nullptr;
  std::optional<Audio> audio_;
  std::size_t seen_ = 0;
};

TEST_F(AudioOverRecording, LoadingAMissingFileFails) {
  EXPECT_EQ(audio().loadStream(dataDir / "missing.ogg"), std::nullopt);
  EXPECT_EQ(newCalls(), std::vector<std::string>{"load missing.ogg failed"});
}

TEST_F(AudioOverRecording, ChannelsStartStopped) {
  EXPECT_EQ(audio().state(1), ChannelState::Stopped);
  EXPECT_EQ(audio().fileOn(1), std::nullopt);
}

enum class Action { Play, Pause, Resume, Stop };

// One action with the state, the file and the backend calls expected right after it.
struct Step {
  Action action;
  ChannelState state;
  std::optional<std::string> fileOn;
  std::vector<std::string> calls;
};

// The steps run on one channel and build on each other, so their order is part of the test.
// Pausing a paused channel or resuming a playing one changes nothing and sends nothing, and a
// stopped channel cannot be resumed.
TEST_F(AudioOverRecording, ChannelFollowsPlayPauseResumeStop) {
  const auto backing = audio().loadStream(dataDir / "backing_C_major.ogg");
  ASSERT_TRUE(backing.has_value());
  // Drops the load call, so that step 0 starts with an empty list.
  newCalls();
  const std::string file = "backing_C_major.ogg";
  const std::vector<Step> steps{
      {Action::Pause, ChannelState::Stopped, std::nullopt, {}},
      {Action::Resume, ChannelState::Stopped, std::nullopt, {}},
      {Action::Stop, ChannelState::Stopped, std::nullopt, {}},
      {Action::Play, ChannelState::Playing, file, {"play 1 channel 1 loops -1"}},
      {Action::Resume, ChannelState::Playing, file, {}},
      {Action::Pause, ChannelState::Paused, file, {"pause 1"}},
      {Action::Pause, ChannelState::Paused, file, {}},
      {Action::Resume, ChannelState::Playing, file, {"resume 1"}},
      {Action::Pause, ChannelState::Paused, file, {"pause 1"}},
      {Action::Stop, ChannelState::Stopped, std::nullopt, {"stop 1"}},
      {Action::Resume, ChannelState::Stopped, std::nullopt, {}},
      {Action::Play, ChannelState::Playing, file, {"play 1 channel 1 loops -1"}},
      {Action::Play, ChannelState::Playing, file, {"play 1 channel 1 loops -1"}},
      {Action::Stop, ChannelState::Stopped, std::nullopt, {"stop 1"}},
  };

  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Adds the index to failure messages: step 12, for example, is the play over a playing
    // channel, which sends a new play without a stop.
    SCOPED_TRACE("step " + std::to_string(i));
    const Step& step = steps[i];
    switch (step.action) {
      case Action::Play: EXPECT_TRUE(audio().play(*backing, 1)); break;
      case Action::Pause: audio().pause(1); break;
      case Action::Resume: audio().resume(1); break;
      case Action::Stop: audio().stop(1); break;
    }
    EXPECT_EQ(audio().state(1), step.state);
    EXPECT_EQ(audio().fileOn(1), step.fileOn);
    EXPECT_EQ(newCalls(), step.calls);
  }
}

TEST_F(AudioOverRecording, PassesLoopsThrough) {
  const auto backing = audio().loadStream(dataDir / "backing_C_major.ogg");
  ASSERT_TRUE(backing.has_value());
  newCalls();

  // The third argument is the loop count; left out, it is -1, as the steps above show.
  EXPECT_TRUE(audio().play(*backing, 1, 0));

  EXPECT_EQ(newCalls(), std::vector<std::string>{"play 1 channel 1 loops 0"});
}

TEST_F(AudioOverRecording, ChannelsAreIndependent) {
  const auto major = audio().loadStream(dataDir / "backing_C_major.ogg");
  const auto minor = audio().loadStream(dataDir / "backing_A_minor.ogg");
  ASSERT_TRUE(major && minor);

  ASSERT_TRUE(audio().play(*major, 1));
  ASSERT_TRUE(audio().play(*minor, 2));
  audio().pause(2);

  EXPECT_EQ(audio().state(1), ChannelState::Playing);
  EXPECT_EQ(audio().fileOn(1), "backing_C_major.ogg");
  EXPECT_EQ(audio().state(2), ChannelState::Paused);
  EXPECT_EQ(audio().fileOn(2), "backing_A_minor.ogg");
}

// The channel is paused first, to show that playing another stream also ends the pause.
TEST_F(AudioOverRecording, PlayingAnotherStreamReplacesTheChannelsFile) {
  const auto major = audio().loadStream(dataDir / "backing_C_major.ogg");
  const auto minor = audio().loadStream(dataDir / "backing_A_minor.ogg");
  ASSERT_TRUE(major && minor);
  ASSERT_TRUE(audio().play(*major, 1));
  audio().pause(1);

  ASSERT_TRUE(audio().play(*minor, 1));

  EXPECT_EQ(audio().state(1), ChannelState::Playing);
  EXPECT_EQ(audio().fileOn(1), "backing_A_minor.ogg");
}

// A handle from another Audio is loaded, yet this one must refuse it just like an empty handle,
// and before any call reaches the backend.
TEST_F(AudioOverRecording, PlayRefusesStreamsItDoesNotHold) {
  Audio other{std::make_unique<RecordingAudio>()};
  const auto foreign = other.loadStream(dataDir / "backing_C_major.ogg");
  ASSERT_TRUE(foreign.has_value());
  const AudioStream empty;

  EXPECT_FALSE(audio().play(*foreign, 1));
  EXPECT_FALSE(audio().play(empty, 1));

  EXPECT_EQ(audio().state(1), ChannelState::Stopped);
  EXPECT_EQ(newCalls(), std::vector<std::string>{});
}

TEST(Audio, WithoutABackendLoadsNothing) {
  // With no backend, loading fails like a missing file would, and channels still answer as
  // stopped.
  Audio audio{nullptr};

  EXPECT_EQ(audio.loadStream(dataDir / "backing_C_major.ogg"), std::nullopt);
  EXPECT_EQ(audio.state(1), ChannelState::Stopped);
}

}  // namespace
}  // namespace engine
