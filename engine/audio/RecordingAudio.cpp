/*
 * Stands in for an audio backend by logging: each command appends one line to calls_ in call
 * order, and a refused one ends in " failed". Stream ids stay in streams_ from load to release,
 * and play succeeds only for those; voice ids are merely counted up and never checked.
 */
#include "engine/audio/RecordingAudio.h"

#include <sstream>

#include "engine/files/FileIO.h"

namespace engine {

std::optional<int> RecordingAudio::loadStream(const std::filesystem::path& file) {
  // Only the file name is logged, so the line does not depend on the directory. A failed load uses
  // up no id.
  const std::string line = "load " + file.filename().string();
  if (!fileExists(file)) {
    calls_.push_back(line + " failed");
    return std::nullopt;
  }
  calls_.push_back(line);
  const int stream = nextStream_++;
  streams_.insert(stream);
  return stream;
}

// Success depends on the stream id alone; channel and loops are logged unchecked. After
// release(3), a play gives "play 3 channel 1 loops 0 failed".
bool RecordingAudio::play(int stream, int channel, int loops) {
  const bool known = streams_.contains(stream);
  calls_.push_back("play " + std::to_string(stream) + " channel " + std::to_string(channel) + " loops " +
                   std::to_string(loops) + (known ? "" : " failed"));
  return known;
}

void RecordingAudio::pause(int channel) { calls_.push_back("pause " + std::to_string(channel)); }

void RecordingAudio::resume(int channel) { calls_.push_back("resume " + std::to_string(channel)); }

void RecordingAudio::stop(int channel) { calls_.push_back("stop " + std::to_string(channel)); }

void RecordingAudio::release(int stream) {
  calls_.push_back("release " + std::to_string(stream));
  streams_.erase(stream);
}

}  // namespace engine

namespace engine {

// A string stream prints the numbers briefly, -6.0 as "-6", where std::to_string would give
// "-6.000000". The failed line leaves out gain and pan.
std::optional<int> RecordingAudio::playSample(const std::filesystem::path& file, double gainDb, double pan) {
  std::ostringstream line;
  line << "sample " << file.filename().string();
  if (!fileExists(file)) {
    calls_.push_back(line.str() + " failed");
    return std::nullopt;
  }
  line << " gain " << gainDb << " pan " << pan;
  calls_.push_back(line.str());
  return nextVoice_++;
}

void RecordingAudio::pauseVoice(int voice) { calls_.push_back("pause voice " + std::to_string(voice)); }

void RecordingAudio::resumeVoice(int voice) { calls_.push_back("resume voice " + std::to_string(voice)); }

void RecordingAudio::stopVoice(int voice) { calls_.push_back("stop voice " + std::to_string(voice)); }

// Stream formatting keeps six significant digits, so 1.23456789 is logged as 1.23457.
void RecordingAudio::setTempo(int channel, double ratio) {
  std::ostringstream line;
  line << "tempo " << channel << " " << ratio;
  calls_.push_back(line.str());
}

bool RecordingAudio::startMetronome(const MetronomeBeats& beats) {
  std::string line = "metronome " + beats.click.filename().string() + " " + beats.accent.filename().string();
  if (beats.followChannel) line += " follow " + std::to_string(*beats.followChannel);
  // Both sounds must exist. The follow part comes before the suffix, as in "metronome click.wav
  // accent.wav follow 1 failed".
  const bool readable = fileExists(beats.click) && fileExists(beats.accent);
  calls_.push_back(readable ? line : line + " failed");
  return readable;
}

void RecordingAudio::stopMetronome() { calls_.push_back("metronome off"); }

void RecordingAudio::holdMetronome(bool held) { calls_.push_back(held ? "hold metronome" : "resume metronome"); }

}  // namespace engine
