#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/ChannelState.h"

namespace engine {

class AudioSession;

// What the app uses to play sound: streams files on numbered channels over
// whichever backend it is given (SdlMixerAudio, or RecordingAudio when
// headless). Channel states are kept here, so every backend reports alike.
class Audio {
 public:
  // A null backend is allowed and loads nothing.
  explicit Audio(std::unique_ptr<AudioBackend> backend);
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  ~Audio();

  // nullopt when the backend cannot load the file.
  std::optional<AudioStream> loadStream(const std::filesystem::path& file);

  // Plays the stream on the channel in place of what played there; fails
  // for a stream that is not loaded through this Audio.
  bool play(const AudioStream& stream, int channel, int loops = -1);

  // Each does nothing when the channel is not in the state it leaves.
  void pause(int channel);
  void resume(int channel);
  void stop(int channel);

  // For the app going to the background and back: holdAll pauses every
  // playing channel, and keeps what is played or resumed until resumeHeld
  // paused as well; resumeHeld resumes those channels, but for any the app
  // has paused, stopped or given another stream since.
  void holdAll();
  void resumeHeld();

  [[nodiscard]] ChannelState state(int channel) const;

  // The file name of the stream on the channel while it plays or is paused.
  [[nodiscard]] std::optional<std::string> fileOn(int channel) const;

  // Stops the channels playing the stream, frees it and empties the handle.
  void release(AudioStream& stream);

 private:
  std::shared_ptr<AudioSession> session_;
};

}  // namespace engine
