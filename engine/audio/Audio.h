#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/ChannelState.h"
#include "engine/audio/MetronomeBeats.h"
#include "engine/audio/MicrophoneInput.h"
#include "engine/audio/Voice.h"

namespace engine {

class AudioSession;
class Microphone;

// What the app uses to play sound: streams files on numbered channels and
// plays one-shot samples over whichever backend it is given (MixerAudio,
// or RecordingAudio in tests that only look at the calls). Channel and
// voice states are kept here, so every backend reports alike.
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

  // Starts the file (Ogg Vorbis or WAV, mono or stereo) once, on a voice of
  // its own, at `gainDb` and `pan` (-1 left, 0 centre, 1 right); it ends by
  // itself when its sound runs out. nullopt when the file cannot be read or
  // decoded.
  std::optional<VoiceId> playSample(const std::filesystem::path& file, double gainDb = 0, double pan = 0);
  // Fades the voice out over a few milliseconds; nothing for a voice that
  // has ended or was stopped. A channel's play stops its channel.
  void stopVoice(VoiceId voice);
  // True while the voice plays (not paused, stopped or ended).
  [[nodiscard]] bool sounding(VoiceId voice) const;
  // Every voice started since launch, the channels' plays included, in the
  // order they started.
  [[nodiscard]] std::vector<VoiceRecord> voices() const;

  // For the app going to the background and back: holdAll pauses every
  // playing channel and sample, and keeps what is played or resumed until
  // resumeHeld paused as well; resumeHeld resumes those, but for any
  // channel the app has paused, stopped or given another stream since, and
  // any sample it has stopped.
  void holdAll();
  void resumeHeld();

  [[nodiscard]] ChannelState state(int channel) const;

  // The file name of the stream on the channel while it plays or is paused.
  [[nodiscard]] std::optional<std::string> fileOn(int channel) const;

  // The speed the channel plays its streams at, now and in later plays:
  // 1 as recorded, clamped to 0.5..1.5; the pitch stays. A change is heard
  // within a few hundredths of a second, without a click or a jump.
  void setTempo(int channel, double ratio);
  [[nodiscard]] double tempo(int channel) const;
  // Where the channel's stream is in its own time: seconds from the file's
  // start (wrapping at the loop) of the frame heard now; nothing when the
  // channel has nothing playing or paused. Cheap, and safe while a device
  // renders on its own thread.
  [[nodiscard]] std::optional<double> streamSeconds(int channel) const;
  // The seconds one pass of the stream's file decodes to, known without
  // decoding it; nothing for another Audio's stream or a backend that cannot tell.
  [[nodiscard]] std::optional<double> lengthSeconds(const AudioStream& stream) const;

  // Clicks each beat on its exact frame in the mix, the accent on beat 1 of
  // each bar. While the followed channel has a stream, its beats are those
  // of the stream's own time (so they follow its tempo, pauses and loop);
  // otherwise they run every beatSeconds on the mixer's clock, beat 1
  // first. holdAll pauses it like every sound. The clicks are not voices.
  // False when a sound cannot be read; a start replaces a running one.
  bool startMetronome(const MetronomeBeats& beats);
  void stopMetronome();
  [[nodiscard]] bool metronomeOn() const;

  // RMS of what the app plays, as it goes out, over about the last 100 ms,
  // in dBFS; -120 in silence.
  [[nodiscard]] double outputLevelDb() const;

  // Stops the channels playing the stream, frees it and empties the handle.
  void release(AudioStream& stream);

  // Where voices' start times are read (the engine's clock, in ms).
  void setClock(std::function<double()> nowMs);
  // The engine's clock has moved: a backend rendered by the clock renders
  // up to `now`.
  void advanceTo(Micros now);
  // Writes the mix, as the device gets it, into a 16-bit stereo WAV file
  // until stopRecording (or the end of this Audio). False when the file
  // cannot be written or the backend has no mix to record.
  bool startRecording(const std::filesystem::path& file);
  void stopRecording();

  // Hands what the app plays to `onBlock` as the clock moves: the mix as
  // the device gets it, summed to mono at 44100 Hz, with the engine time
  // (ms) each block's first frame is heard, on the engine's thread; without
  // a gap, through holdAll and resumeHeld (PlaybackHearing.h tells the
  // times). False when the backend has no mix; a start changes the listener.
  bool startHearingPlayback(std::function<void(std::span<const float> mono, double startMs)> onBlock);
  void stopHearingPlayback();

  // Hands the microphone's sound to `onBlock` as the clock moves, in mono
  // blocks at 44100 Hz with the engine time (ms) of each block's first
  // frame, always on the engine's thread. False when there is no
  // microphone to open; a start while listening changes the listener.
  bool startListening(std::function<void(std::span<const float> mono, double startMs)> onBlock);
  // Closes the microphone; holdAll does too, and resumeHeld does not open
  // it again.
  void stopListening();
  [[nodiscard]] bool listening() const;
  // RMS of the last 50 ms heard, in dBFS; -120 in silence or when not listening.
  [[nodiscard]] double inputLevelDb() const;
  // The microphone is a capture device from now on (the desktop's or the
  // page's); until then it is a file fed by the clock, silent without one.
  void useMicrophone(std::unique_ptr<MicrophoneInput> input);
  // The 16-bit WAV (mono or stereo, 22050, 44100 or 48000 Hz) is what the
  // microphone hears, from now or from the next startListening, in step
  // with the clock; silence after its end. The reason when it is refused.
  std::optional<std::string> listenToFile(const std::filesystem::path& file);
  // Silence in place of the file.
  void stopListeningToFile();

 private:
  std::shared_ptr<AudioSession> session_;
  std::unique_ptr<Microphone> microphone_;
};

}  // namespace engine
