/*
 * Turns a list of note numbers into audio by way of files and outside programs. A phrase becomes
 * the bytes of a one-track MIDI file, fluidsynth plays it into a WAV, and the WAV is read back and
 * folded to mono; the reverb takes such samples through sox and the same reader. Both paths write
 * fixed file names, so a later call in the same folder replaces the earlier files.
 */
#include "RenderedNotes.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/SoundRecording.h"

namespace listentest {
namespace {

constexpr int kTicksPerQuarter = 480;
constexpr double kMsPerQuarter = 500;  // the default tempo, 120 a minute
const char* const kSoundFont = "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3";

// MIDI's variable-length number: seven bits a byte, highest first, the top bit set on all but the
// last. 480 is 3 * 128 + 96 and gives 0x83 0x60; zero still gives one byte. Five bytes hold any
// 32-bit value.
void putVariable(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[5];
  int count = 0;
  do {
    bytes[count++] = value & 0x7f;
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(bytes[--count] | 0x80);
  out.push_back(bytes[0]);
}

void putBig(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> smfOf(const Phrase& phrase) {
  // No tempo event is written, so the default tempo must hold for this sum: 600 ms is 576 ticks,
  // held for 480 and silent for 96.
  const auto step = static_cast<std::uint32_t>(phrase.noteMs / kMsPerQuarter * kTicksPerQuarter);
  const std::uint32_t held = step * 5 / 6;
  std::vector<std::uint8_t> events;
  putVariable(events, 0);
  events.insert(events.end(), {0xc0, static_cast<std::uint8_t>(phrase.program)});
  // Half a second of nothing before the first note.
  std::uint32_t wait = kTicksPerQuarter;
  for (int note : phrase.notes) {
    putVariable(events, wait);
    events.insert(events.end(), {0x90, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(phrase.velocity)});
    putVariable(events, held);
    events.insert(events.end(), {0x80, static_cast<std::uint8_t>(note), 0});
    wait = step - held;
  }
  // A second between the last release and the end of the track.
  putVariable(events, kTicksPerQuarter * 2);
  events.insert(events.end(), {0xff, 0x2f, 0x00});

  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
  putBig(file, 6, 4);
  putBig(file, 0, 2);
  putBig(file, 1, 2);
  putBig(file, kTicksPerQuarter, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  putBig(file, static_cast<std::uint32_t>(events.size()), 4);
  file.insert(file.end(), events.begin(), events.end());
  return file;
}

std::optional<std::vector<float>> monoOf(const std::filesystem::path& wav) {
  const auto recording = testsupport::readSoundRecording(wav);
  if (recording.rate != 44100) return std::nullopt;
  std::vector<float> mono(recording.left.size());
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (recording.left[i] + recording.right[i]) / 2;
  return mono;
}

}  // namespace

std::optional<std::vector<float>> renderPhrase(const Phrase& phrase, const std::filesystem::path& folder) {
  const auto midi = folder / "phrase.mid";
  const auto wav = folder / "phrase.wav";
  const auto bytes = smfOf(phrase);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // fluidsynth opens it.
  std::ofstream(midi, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  const std::string command = "fluidsynth -ni -q -r 44100 -F '" + wav.string() + "' " + kSoundFont + " '" +
                              midi.string() + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return monoOf(wav);
}

std::optional<std::vector<float>> withReverb(const std::vector<float>& mono, const std::filesystem::path& folder) {
  const auto dry = folder / "dry.raw";
  const auto wet = folder / "wet.wav";
  std::ofstream(dry, std::ios::binary)
      .write(reinterpret_cast<const char*>(mono.data()), static_cast<long>(mono.size() * sizeof(float)));
  // Raw samples have no header, so rate, encoding, width and channels are spelled out for sox.
  const std::string command = "sox -t raw -r 44100 -e float -b 32 -c 1 '" + dry.string() + "' -b 16 -c 2 '" +
                              wet.string() + "' reverb 40 > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  auto result = monoOf(wet);
  // Cut or padded with zeros to the length of the dry audio.
  if (result) result->resize(mono.size());
  return result;
}

}  // namespace listentest
