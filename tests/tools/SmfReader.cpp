/*
 * Parses a Standard MIDI File held in memory into one list of channel events with absolute ticks.
 * readSmf checks the header and walks the track chunks, giving each a Cursor bounded to that
 * chunk; readTrack decodes the events and appends them to the shared MidiFile. The first fault
 * ends the reading with a reason in error. The events of all tracks are sorted by tick at the end.
 */
#include "tools/SmfReader.h"

#include <algorithm>
#include <cstring>

namespace trackcheck {
namespace {

// A reading position within one chunk. byte, peek and skip do not check the end, so callers ask
// done or has first. The bytes are held by reference and must outlive the cursor.
class Cursor {
 public:
  Cursor(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t end) : bytes_(bytes), at_(at), end_(end) {}
  bool done() const { return at_ >= end_; }
  bool has(std::size_t n) const { return at_ + n <= end_; }
  int byte() { return bytes_[at_++]; }
  int peek() const { return bytes_[at_]; }
  std::size_t at() const { return at_; }
  void skip(std::size_t n) { at_ += n; }
  // Seven bits a byte, highest first, with the top bit set on all but the last. 0x92 0xA7 0x60
  // gives 18, then 18 * 128 + 39 = 2343, then 2343 * 128 + 96 = 300000. A fifth byte or the end of
  // the chunk gives nothing.
  std::optional<long> variableLength() {
    long value = 0;
    for (int i = 0; i < 4; ++i) {
      if (done()) return std::nullopt;
      const int b = byte();
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return value;
    }
    return std::nullopt;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_;
  std::size_t end_;
};

// The caller must have checked that n bytes are there.
long bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int n) {
  long value = 0;
  for (int i = 0; i < n; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

bool readTrack(Cursor& in, MidiFile& file, std::string& error) {
  long tick = 0;
  int running = 0;
  while (!in.done()) {
    const auto delta = in.variableLength();
    if (!delta || in.done()) return error = "truncated event", false;
    tick += *delta;
    // Only looked at, since a byte below 0x80 is already the first data byte of an event that
    // repeats the previous status. Taking it here would lose that data.
    int status = in.peek();
    if (status & 0x80) {
      in.byte();
    } else if (running != 0) {
      status = running;
    } else {
      return error = "data byte without status", false;
    }
    if (status == 0xFF) {
      if (!in.has(1)) return error = "truncated meta event", false;
      const int type = in.byte();
      const auto length = in.variableLength();
      if (!length || !in.has(static_cast<std::size_t>(*length))) return error = "truncated meta event", false;
      if (type == 0x51 && *length == 3) {
        file.tempoMicroseconds = (in.byte() << 16) | (in.byte() << 8) | in.byte();
      } else {
        in.skip(static_cast<std::size_t>(*length));
      }
      if (type == 0x2F) {
        file.endTick = std::max(file.endTick, tick);
        // End of track is the only successful way out, and it must be the chunk's last event.
        return in.done() ? true : (error = "bytes after end of track", false);
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) return error = "unexpected system exclusive", false;
    running = status;
    const int kind = status >> 4;
    // Program change and channel pressure carry one data byte, the other channel events two.
    const int size = (kind == 0xC || kind == 0xD) ? 1 : 2;
    if (!in.has(static_cast<std::size_t>(size))) return error = "truncated channel event", false;
    MidiEvent event{.tick = tick, .status = kind, .channel = status & 0x0F, .data1 = in.byte(), .data2 = 0};
    if (size == 2) event.data2 = in.byte();
    // A note-on with velocity 0 means note-off in MIDI, so callers need to test for 0x8 alone.
    if (kind == 0x9 && event.data2 == 0) event.status = 0x8;
    file.events.push_back(event);
  }
  return error = "track without end-of-track", false;
}

}  // namespace

std::optional<MidiFile> readSmf(const std::vector<std::uint8_t>& bytes, std::string& error) {
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0 || bigEndian(bytes, 4, 4) != 6) {
    error = "no MThd header";
    return std::nullopt;
  }
  MidiFile file;
  file.format = static_cast<int>(bigEndian(bytes, 8, 2));
  const long tracks = bigEndian(bytes, 10, 2);
  file.ticksPerBeat = static_cast<int>(bigEndian(bytes, 12, 2));
  std::size_t at = 14;
  for (long t = 0; t < tracks; ++t) {
    if (at + 8 > bytes.size() || std::memcmp(bytes.data() + at, "MTrk", 4) != 0) {
      error = "missing MTrk chunk";
      return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(bigEndian(bytes, at + 4, 4));
    if (at + 8 + length > bytes.size()) {
      error = "track chunk runs past the file";
      return std::nullopt;
    }
    Cursor in(bytes, at + 8, at + 8 + length);
    if (!readTrack(in, file, error)) return std::nullopt;
    at += 8 + length;
  }
  if (at != bytes.size()) {
    error = "bytes after the last track";
    return std::nullopt;
  }
  // Stable, so events on the same tick keep their file order. A program change before its first
  // note, or a note-off before the same pitch starts again, would otherwise change places.
  std::stable_sort(file.events.begin(), file.events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
  return file;
}

}  // namespace trackcheck
