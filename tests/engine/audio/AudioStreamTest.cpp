/*
 * Checks who owns a loaded stream and when it is given back. An AudioStream is a move-only style
 * handle: destroying it, releasing it or assigning over it stops the channels that use the stream
 * and then releases it in the backend. The recorded calls show the order and that a stream is
 * released once. The last tests cover a handle that outlives its Audio and one that never held a
 * stream.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"

namespace engine {
namespace {

const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};
const std::filesystem::path majorFile = dataDir / "backing_C_major.ogg";
const std::filesystem::path minorFile = dataDir / "backing_A_minor.ogg";

// Hands its calls to the test when it is destroyed along with its Audio.
class LogKeepingAudio : public RecordingAudio {
 public:
  // Keeps a reference, so the vector must outlive the Audio that owns this backend.
  explicit LogKeepingAudio(std::vector<std::string>& kept) : kept_(kept) {}
  // Copies the log while the base class still holds it. Calls made by Audio's own cleanup are
  // included, as they come before the backend goes.
  ~LogKeepingAudio() override { kept_ = calls(); }

 private:
  std::vector<std::string>& kept_;
};

class AudioStreams : public ::testing::Test {
 protected:
  AudioStreams() : audio_(makeBackend()) {}

  [[nodiscard]] const std::vector<std::string>& calls() const { return recording_->calls(); }
  Audio& audio() { return audio_; }

 private:
  // Runs while audio_ is being initialized and sets recording_ on the way.
  std::unique_ptr<RecordingAudio> makeBackend() {
    auto backend = std::make_unique<RecordingAudio>();
    recording_ = backend.get();
    return backend;
  }

  // Must stay declared before audio_: otherwise its null initializer would run after makeBackend()
  // and wipe the pointer.
  RecordingAudio* recording_ = nullptr;
  Audio audio_;
};

// The inner block ends the handle's life while its channel plays. The stop must precede the
// release, so the backend never plays a freed stream.
TEST_F(AudioStreams, DestroyingAPlayingStreamStopsItsChannelFirst) {
  {
    const auto backing = audio().loadStream(majorFile);
    ASSERT_TRUE(backing.has_value());
    ASSERT_TRUE(audio().play(*backing, 1));
  }

  EXPECT_EQ(audio().state(1), ChannelState::Stopped);
  EXPECT_EQ(audio().fileOn(1), std::nullopt);
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"load backing_C_major.ogg", "play 1 channel 1 loops -1", "stop 1", "release 1"}));
}

// The idle stream was loaded second, so its number is 2, and its release must not touch channel 1.
TEST_F(AudioStreams, DestroyingAnIdleStreamLeavesOtherChannelsPlaying) {
  const auto playing = audio().loadStream(majorFile);
  ASSERT_TRUE(playing.has_value());
  ASSERT_TRUE(audio().play(*playing, 1));
  {
    const auto idle = audio().loadStream(minorFile);
    ASSERT_TRUE(idle.has_value());
  }

  EXPECT_EQ(audio().state(1), ChannelState::Playing);
  EXPECT_EQ(calls().back(), "release 2");
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "stop 1"), 0);
}

// A paused channel counts as using the stream too, so both channels are stopped before the single
// release.
TEST_F(AudioStreams, ReleasingStopsEveryChannelPlayingTheStream) {
  auto backing = audio().loadStream(majorFile);
  ASSERT_TRUE(backing.has_value());
  ASSERT_TRUE(audio().play(*backing, 1));
  ASSERT_TRUE(audio().play(*backing, 2));
  audio().pause(2);

  audio().release(*backing);

  EXPECT_FALSE(backing->loaded());
  EXPECT_EQ(audio().state(1), ChannelState::Stopped);
  EXPECT_EQ(audio().state(2), ChannelState::Stopped);
  const std::vector<std::string> last(calls().end() - 3, calls().end());
  EXPECT_EQ(last, (std::vector<std::string>{"stop 1", "stop 2", "release 1"}));
}

TEST_F(AudioStreams, ReleasedStreamIsFreedOnceAndCannotPlay) {
  auto backing = audio().loadStream(majorFile);
  ASSERT_TRUE(backing.has_value());
  audio().release(*backing);
  // The second release finds an empty handle and does nothing, as does its destruction further
  // down.
  audio().release(*backing);

  EXPECT_FALSE(audio().play(*backing, 1));
  backing.reset();

  EXPECT_EQ(calls(), (std::vector<std::string>{"load backing_C_major.ogg", "release 1"}));
}

TEST_F(AudioStreams, MovingHandsOverTheStream) {
  auto original = audio().loadStream(majorFile);
  ASSERT_TRUE(original.has_value());
  ASSERT_TRUE(audio().play(*original, 1));

  AudioStream moved{std::move(*original)};
  // Destroys the moved-from handle. It holds nothing any more, so the channel plays on and the
  // last call is still the play.
  original.reset();

  EXPECT_TRUE(moved.loaded());
  EXPECT_EQ(moved.file(), majorFile);
  EXPECT_EQ(audio().state(1), ChannelState::Playing);
  EXPECT_EQ(calls().back(), "play 1 channel 1 loops -1");
  audio().release(moved);
  EXPECT_EQ(calls().back(), "release 1");
}

// The target's old stream, number 1, is stopped and released before the handle takes over stream
// 2.
TEST_F(AudioStreams, MoveAssigningReleasesTheStreamHeldBefore) {
  auto target = audio().loadStream(majorFile);
  auto source = audio().loadStream(minorFile);
  ASSERT_TRUE(target && source);
  ASSERT_TRUE(audio().play(*target, 1));

  *target = std::move(*source);

  EXPECT_EQ(audio().state(1), ChannelState::Stopped);
  EXPECT_EQ(target->file(), minorFile);
  EXPECT_TRUE(audio().play(*target, 1));
  EXPECT_EQ(calls().back(), "play 2 channel 1 loops -1");
  // The range leaves out the final call, the new play, and keeps the two before it.
  const std::vector<std::string> released(calls().end() - 3, calls().end() - 1);
  EXPECT_EQ(released, (std::vector<std::string>{"stop 1", "release 1"}));
}

TEST(AudioStream, OutlivingItsAudioIsHarmlessAndTheAudioCleansUp) {
  std::vector<std::string> kept;
  // Declared outside the block so that the handle outlives the Audio.
  std::optional<AudioStream> backing;
  {
    Audio audio{std::make_unique<LogKeepingAudio>(kept)};
    backing = audio.loadStream(majorFile);
    ASSERT_TRUE(backing.has_value());
    ASSERT_TRUE(audio.play(*backing, 1));
  }

  // The handle has learned that its stream is gone, so destroying it next must not reach for the
  // dead Audio.
  EXPECT_FALSE(backing->loaded());
  backing.reset();
  EXPECT_EQ(kept,
            (std::vector<std::string>{"load backing_C_major.ogg", "play 1 channel 1 loops -1", "stop 1", "release 1"}));
}

TEST(AudioStream, DefaultHandleHoldsNothing) {
  const AudioStream empty;

  EXPECT_FALSE(empty.loaded());
  EXPECT_TRUE(empty.file().empty());
}

}  // namespace
}  // namespace engine
