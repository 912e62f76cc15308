// What the note detector hears in raw mono 32-bit float audio at 44100 Hz
// on standard input, a note a line: for looking into a recording by hand.
//   sox FILE.wav -t f32 -r 44100 -c 1 - | listen_probe [LOWEST HIGHEST]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/listen/NoteDetector.h"

int main(int argc, char** argv) {
  engine::listen::NoteRange range;
  if (argc == 3) range = {std::atoi(argv[1]), std::atoi(argv[2])};
  engine::listen::NoteDetector detector(range);
  detector.setListener([](const engine::listen::HeardNote& note) {
    std::printf("%8.1f %8.1f  %3d %+5.0f c  %6.1f dB%s\n", note.onsetMs, note.decidedMs - note.onsetMs, note.midi,
                note.cents, note.levelDb, note.slurred ? "  slurred" : "");
  });
  std::vector<float> block(441);
  double at = 0;
  for (;;) {
    const std::size_t read = std::fread(block.data(), sizeof(float), block.size(), stdin);
    if (read == 0) break;
    detector.feed(std::span<const float>(block.data(), read), at);
    at += 1000.0 * static_cast<double>(read) / engine::listen::NoteDetector::kSampleRate;
  }
  return 0;
}
