// Going to the background holds every sound; coming back resumes what was held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"

namespace engine {
namespace {

// Runs Audio over a RecordingAudio backend, which logs calls as strings, and checks what holdAll
// and resumeHeld do to channels and to the metronome, and how far a channel's tempo may go. In the
// channel cases channel 1 is left alone throughout, while channel 2 is acted on as each HoldCase
// says. States are read from Audio, and the backend's log shows what reached the device. The
// metronome test compares the whole log, so an extra call, or one out of order, fails it.
const std::filesystem::path dataDir{NIMBREL_TEST_DATA_DIR};

enum class Then { Nothing, Pause, Resume, Stop, PlayOther };

struct HoldCase {
  const char* what;
  bool pausedFirst;      // the app had paused channel 2 before the hold
  Then whileHeld;        // what the app does to channel 2 while held
  ChannelState held;     // channel 2 while held
  ChannelState resumed;  // channel 2 after resumeHeld
};

class HeldChannels : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldChannels, AHoldPausesEveryPlayingChannelAndResumesOnlyThoseStillHeld) {
  const HoldCase& c = GetParam();
  auto backend = std::make_unique<RecordingAudio>();
  // Taken before the move, since Audio owns the backend afterwards. The pointer is good only while
  // audio lives.
  const RecordingAudio* recording = backend.get();
  Audio audio(std::move(backend));
  const auto major = audio.loadStream(dataDir / "backing_C_major.ogg");
  const auto minor = audio.loadStream(dataDir / "backing_A_minor.ogg");
  ASSERT_TRUE(major && minor);
  ASSERT_TRUE(audio.play(*major, 1));
  ASSERT_TRUE(audio.play(*major, 2));
  if (c.pausedFirst) audio.pause(2);

  audio.holdAll();
  // A second hold must change nothing. If it counted only channels still playing, it would forget
  // channel 1, already paused by the first, and resumeHeld would leave it paused.
  audio.holdAll();
  EXPECT_EQ(audio.state(1), ChannelState::Paused) << c.what;
  switch (c.whileHeld) {
    case Then::Nothing: break;
    // The state reads Paused before and after this call. What changes is that resumeHeld must now
    // leave the channel alone.
    case Then::Pause: audio.pause(2); break;
    // The hold outranks the app's resume: the channel still reads Paused, and the wish is met at
    // resumeHeld. So a channel paused first and resumed here ends up Playing.
    case Then::Resume: audio.resume(2); break;
    case Then::Stop: audio.stop(2); break;
    // play succeeds during a hold, but the new sound waits: the channel reads Paused until
    // resumeHeld.
    case Then::PlayOther: ASSERT_TRUE(audio.play(*minor, 2)); break;
  }
  EXPECT_EQ(audio.state(2), c.held) << c.what;

  audio.resumeHeld();
  EXPECT_EQ(audio.state(1), ChannelState::Playing) << c.what;
  EXPECT_EQ(audio.state(2), c.resumed) << c.what;
  const auto resumes = std::count(recording->calls().begin(), recording->calls().end(), "resume 1");
  audio.resumeHeld();
  // The state would read Playing either way, so only the count in the log can show a needless
  // second resume.
  EXPECT_EQ(std::count(recording->calls().begin(), recording->calls().end(), "resume 1"), resumes)
      << c.what << ": a second resume resumes nothing";
  EXPECT_EQ(audio.state(2), c.resumed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldChannels,
    ::testing::Values(
        HoldCase{"playing", false, Then::Nothing, ChannelState::Paused, ChannelState::Playing},
        HoldCase{"paused by the app", true, Then::Nothing, ChannelState::Paused, ChannelState::Paused},
        HoldCase{"paused by the app while held", false, Then::Pause, ChannelState::Paused, ChannelState::Paused},
        HoldCase{"resumed by the app while held", true, Then::Resume, ChannelState::Paused, ChannelState::Playing},
        HoldCase{"stopped while held", false, Then::Stop, ChannelState::Stopped, ChannelState::Stopped},
        HoldCase{"started while held", false, Then::PlayOther, ChannelState::Paused, ChannelState::Playing}),
    [](const auto& c) {
      // GoogleTest takes only letters, digits and underscores in these names, so "paused by the
      // app" becomes "paused_by_the_app".
      std::string name = c.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(HeldMetronome, AHoldHoldsTheMetronomeAndOneStartedWhileHeldAndResumingLetsItGo) {
  auto backend = std::make_unique<RecordingAudio>();
  const RecordingAudio* recording = backend.get();
  Audio audio(std::move(backend));
  const MetronomeBeats beats{.click = dataDir / "backing_C_major.ogg", .accent = dataDir / "backing_A_minor.ogg"};
  ASSERT_TRUE(audio.startMetronome(beats));
  audio.holdAll();
  // Starting during a hold is accepted, but the log must show a new hold right after the start.
  ASSERT_TRUE(audio.startMetronome(beats));
  audio.resumeHeld();
  audio.stopMetronome();
  audio.holdAll();
  // With the metronome stopped, this hold and resume must log nothing, so the log ends with
  // "metronome off".
  audio.resumeHeld();
  EXPECT_FALSE(audio.metronomeOn());
  EXPECT_EQ(recording->calls(),
            (std::vector<std::string>{"metronome backing_C_major.ogg backing_A_minor.ogg", "hold metronome",
                                      "metronome backing_C_major.ogg backing_A_minor.ogg", "hold metronome",
                                      "resume metronome", "metronome off"}));
}

struct TempoCase {
  double asked;
  double kept;
};

class ChannelTempo : public ::testing::TestWithParam<TempoCase> {};

TEST_P(ChannelTempo, IsKeptClampedToHalfToOneAndAHalf) {
  Audio audio(std::make_unique<RecordingAudio>());
  EXPECT_EQ(audio.tempo(1), 1.0);
  audio.setTempo(1, GetParam().asked);
  EXPECT_EQ(audio.tempo(1), GetParam().kept);
  EXPECT_EQ(audio.tempo(2), 1.0) << "each channel has its own";
}

// 0.2 is kept as 0.5 and 4.0 as 1.5. NaN must read back as 1.0, which is also the starting value,
// so ignoring it and replacing it both pass.
INSTANTIATE_TEST_SUITE_P(Ratios, ChannelTempo,
                         ::testing::Values(TempoCase{0.75, 0.75}, TempoCase{0.2, 0.5}, TempoCase{4.0, 1.5},
                                           TempoCase{1.0, 1.0}, TempoCase{std::nan(""), 1.0}));

}  // namespace
}  // namespace engine
