#pragma once
// An engine whose sound goes through the mixer, rendered by virtual time,
// with a folder for the sound files a test makes and a recording of the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>

#include "engine/audio/MixerAudio.h"
#include "engine/audio/SoundFiles.h"
#include "engine/runtime/Engine.h"
#include "support/SoundRecording.h"
#include "support/TempDir.h"

namespace engine {

class MixHarness {
 public:
  MixHarness() : engine_(EngineOptions{}, std::make_unique<MixerAudio>()) {}

  Engine& engine() { return engine_; }
  Audio& audio() { return engine_.audio(); }
  Scheduler& clock() { return engine_.scheduler(); }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }

  std::filesystem::path wav(const std::string& name, const testfiles::Pcm& pcm) const {
    testfiles::writeWav(file(name), pcm);
    return file(name);
  }
  std::filesystem::path ogg(const std::string& name, const testfiles::Pcm& pcm) const {
    testfiles::writeOgg(file(name), pcm);
    return file(name);
  }

  void record() { ASSERT_TRUE(audio().startRecording(file("mix.wav"))); }
  testsupport::SoundRecording recording() {
    audio().stopRecording();
    return testsupport::readSoundRecording(file("mix.wav"));
  }

  void advanceToMs(double ms) { clock().advanceTo(fromMillis(ms)); }

  // The first frame of the mix at or after engine time `us`.
  static std::int64_t frameAt(Micros us) { return us * 44100 / 1'000'000; }

 private:
  testsupport::TempDir dir_;
  Engine engine_;
};

// Moves the clock in uneven steps, as frames of a loop would.
inline void runTo(MixHarness& mix, double endMs) {
  const double steps[] = {16.7, 3.1, 40.0, 16.6, 250.0, 0.4};
  double at = toMillis(mix.clock().now());
  for (std::size_t i = 0; at < endMs; ++i) {
    at = std::min(endMs, at + steps[i % std::size(steps)]);
    mix.advanceToMs(at);
  }
}

}  // namespace engine
