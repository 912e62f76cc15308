/*
 * Serialises an arrangement into the bytes of a MIDI file. Set-up messages, notes and controller
 * changes are first collected as events with absolute ticks, then sorted, and finally written with
 * the time elapsed since the event before. The track is built separately because its length has to
 * be written ahead of it.
 */
#include "tools/tracks/Smf.h"

#include <algorithm>
#include <string_view>

namespace nimbrel::tracks {
namespace {

// bytes holds a complete message with its status byte but without the delta time, which is known
// only after sorting.
struct Event {
  int tick;
  int order;  // at one tick: set-up first, then note-offs, then note-ons
  std::vector<std::uint8_t> bytes;
};

// Seven bits a byte, highest group first, with the top bit set on all but the last: 480 becomes 83
// 60 in hex. The do loop gives zero its one byte, and five groups are enough for 32 bits.
void putVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

// MIDI chunk fields put the high byte first: 480 in two bytes is 01 E0.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putText(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

std::vector<std::uint8_t> writeSmf(const Arrangement& arrangement, int passes, int trailingTicks) {
  std::vector<Event> events;
  const auto tempo = static_cast<std::uint32_t>(arrangement.tempoMicroseconds());
  // Tempo is microseconds per beat in three bytes; 90 bpm gives 666667, or 0A 2C 2B in hex.
  events.push_back({0, 0, {0xFF, 0x51, 0x03, byte(tempo >> 16), byte(tempo >> 8), byte(tempo)}});
  // The denominator is stored as a power of two, so 2 means quarter notes.
  events.push_back({0, 0, {0xFF, 0x58, 0x04, byte(arrangement.beatsPerBar), 0x02, 0x18, 0x08}});
  for (const Voice& voice : arrangement.voices) {
    events.push_back({0, 0, {byte(0xC0 | voice.channel), byte(voice.program)}});
    events.push_back({0, 0, {byte(0xB0 | voice.channel), 0x07, byte(voice.volume)}});
  }
  for (int pass = 0; pass < passes; ++pass) {
    const int offset = pass * arrangement.passTicks();
    for (const Note& note : arrangement.notes) {
      // The channel is merged into the low four bits of the status byte, so it must be 0 to 15.
      events.push_back({offset + note.tick, 2, {byte(0x90 | note.channel), byte(note.pitch), byte(note.velocity)}});
      // Sorting note-offs ahead of note-ons matters for repeated pitches. The snares of the rock
      // fill are 120 ticks long and 120 apart, so with the order reversed each would be ended as
      // it starts.
      events.push_back({offset + note.tick + note.length, 1, {byte(0x80 | note.channel), byte(note.pitch), 0x40}});
    }
    for (const Controller& change : arrangement.controllers) {
      events.push_back(
          {offset + change.tick, 1, {byte(0xB0 | change.channel), byte(change.number), byte(change.value)}});
    }
  }
  // Stable, so events equal in tick and order keep the sequence they were added in.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });

  std::vector<std::uint8_t> track;
  int now = 0;
  for (const Event& event : events) {
    putVariableLength(track, static_cast<std::uint32_t>(event.tick - now));
    now = event.tick;
    track.insert(track.end(), event.bytes.begin(), event.bytes.end());
  }
  // The maximum keeps the last delta from going negative, which would wrap to a huge unsigned
  // value, if a note ends after the nominal end.
  const int end = std::max(now, passes * arrangement.passTicks() + trailingTicks);
  putVariableLength(track, static_cast<std::uint32_t>(end - now));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> file;
  putText(file, "MThd");
  putBigEndian(file, 6, 4);
  putBigEndian(file, 0, 2);  // format 0
  putBigEndian(file, 1, 2);  // one track
  putBigEndian(file, kTicksPerBeat, 2);
  putText(file, "MTrk");
  putBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace nimbrel::tracks
