#pragma once

#include <filesystem>
#include <optional>

#include "engine/audio/MetronomeBeats.h"
#include "engine/audio/PlaybackHearing.h"
#include "engine/time/Time.h"

namespace engine {

// What plays sound: one streamed file per channel, and one-shot samples
// each on a voice of its own. Streams and voices are named by the ids the
// backend hands out; loops == -1 repeats without end, a count n > 0 plays
// the stream n times. A backend that plays no samples may keep the defaults.
class AudioBackend {
 public:
  AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;
  virtual ~AudioBackend() = default;

  virtual std::optional<int> loadStream(const std::filesystem::path& file) = 0;
  virtual bool play(int stream, int channel, int loops) = 0;
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void stop(int channel) = 0;
  virtual void release(int stream) = 0;
  // True once what play() started on the channel has run out by itself.
  [[nodiscard]] virtual bool channelEnded(int /*channel*/) const { return false; }

  virtual std::optional<int> playSample(const std::filesystem::path& /*file*/, double /*gainDb*/, double /*pan*/) {
    return std::nullopt;
  }
  virtual void pauseVoice(int /*voice*/) {}
  virtual void resumeVoice(int /*voice*/) {}
  virtual void stopVoice(int /*voice*/) {}
  // True once the sample has run out or its stop has faded out.
  [[nodiscard]] virtual bool voiceEnded(int /*voice*/) const { return false; }

  // The channel's tempo, 0.5 to 1.5, for what it plays now and later.
  virtual void setTempo(int /*channel*/, double /*ratio*/) {}
  // The stream's own time of the frame heard now on the channel; nothing
  // once its stream has ended. Cheap and safe while a device renders.
  [[nodiscard]] virtual std::optional<double> streamSeconds(int /*channel*/) const { return std::nullopt; }
  // The seconds one pass of a loaded stream's file decodes to, as its
  // decoder tells without decoding it; nothing where the backend cannot tell.
  [[nodiscard]] virtual std::optional<double> streamLength(int /*stream*/) const { return std::nullopt; }

  // False when a sound cannot be read; a start replaces a running metronome.
  // RMS of the mix heard over about the last 100 ms, dBFS; -120 for silence.
  [[nodiscard]] virtual double outputLevelDb() const { return -120; }
  virtual bool startMetronome(const MetronomeBeats& /*beats*/) { return false; }
  virtual void stopMetronome() {}
  // Pauses the metronome (held) or lets it go on.
  virtual void holdMetronome(bool /*held*/) {}

  // The engine's clock has moved to `now`; a backend that renders by the
  // clock rather than for a device renders up to there.
  virtual void advanceTo(Micros /*now*/) {}

  // Writes what is heard into a WAV file until stopRecording; false when
  // the backend cannot.
  virtual bool startRecording(const std::filesystem::path& /*file*/) { return false; }
  virtual void stopRecording() {}

  // Hands the mix, as the device gets it, to `onBlock` in mono blocks on
  // the engine's thread as the clock moves (PlaybackHearing.h); a start
  // while hearing changes the listener. False when the backend has no mix.
  virtual bool startHearingPlayback(PlaybackBlock /*onBlock*/) { return false; }
  virtual void stopHearingPlayback() {}
};

}  // namespace engine
