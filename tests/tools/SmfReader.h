#pragma once
// Just enough of a Standard MIDI File reader to check what the track
// generator writes: channel events with absolute ticks, and the tempo.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trackcheck {

struct MidiEvent {
  long tick;
  int status;  // high nibble: 0x8 note-off, 0x9 note-on, 0xB controller, 0xC program
  int channel;
  int data1;
  int data2;
};

struct MidiFile {
  int format = -1;
  int ticksPerBeat = 0;
  std::optional<long> tempoMicroseconds;
  long endTick = 0;  // the latest end-of-track
  std::vector<MidiEvent> events;
};

// Empty optional and a reason in `error` if the bytes are not a valid file.
std::optional<MidiFile> readSmf(const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace trackcheck
