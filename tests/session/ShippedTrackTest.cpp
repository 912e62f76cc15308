/*
 * Starts the whole app on an engine with recorded sound over the shipped resources, opens a lesson
 * by script command and checks which track plays on channel 1. The settings must have audio on
 * before the lesson opens, since the test presses nothing afterwards to start the track.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "screens/Scenes.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

struct TrackCase {
  const char* lesson;
  const char* instrument;
  const char* track;
};

class ShippedTracks : public ::testing::TestWithParam<TrackCase> {};

TEST_P(ShippedTracks, AudioOnLoadsTheLessonsTrackOnChannelOneLooping) {
  testsupport::TempDir dir;
  engine::EngineOptions o;
  o.resourceDir = NIMBREL_RESOURCE_DIR;
  o.documentsDir = dir / "docs";
  auto audio = std::make_unique<engine::RecordingAudio>();
  // Taken before the move below hands the backend to the engine; the pointer is good for as long
  // as the engine lives.
  auto* recording = audio.get();
  engine::Engine engine(o, std::move(audio));
  std::ostringstream console;
  StartupOptions options;
  options.console = &console;
  options.registerScenes = registerAppScenes;
  auto* state = startApp(engine, options).get();
  // Lets the start-up work run on the engine's own clock before the lesson is requested.
  engine.scheduler().advanceBy(300);
  state->settings.AudioSet = true;
  ASSERT_EQ(engine.runScriptCommand("open-lesson", GetParam().lesson).status, 0);
  engine.scheduler().advanceBy(100);
  EXPECT_EQ(engine.audio().fileOn(1), GetParam().track);
  EXPECT_EQ(engine.audio().state(1), engine::ChannelState::Playing);
  bool looping = false;
  // The recorded calls are plain text; a loop count of -1 means repeating without end.
  for (const auto& call : recording->calls()) looping = looping || call.find("loops -1") != std::string::npos;
  EXPECT_TRUE(looping);
}

INSTANTIATE_TEST_SUITE_P(
    Lessons, ShippedTracks,
    ::testing::Values(TrackCase{"1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", "Guitar", "backing_c_major.ogg"},
                      TrackCase{"ce148af5-7525-4bba-bdb8-2244de877b1a", "Bass4", "backing_e_blues.ogg"},
                      TrackCase{"81129e26-a866-4e0f-ad1b-055b9dca1f4e", "Guitar", "backing_c_modal.ogg"},
                      TrackCase{"62d0552f-be67-42b5-840e-000472d65d19", "Ukulele", "backing_c_minor.ogg"}));

}  // namespace
}  // namespace nimbrel
