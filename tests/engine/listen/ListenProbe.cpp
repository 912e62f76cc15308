// What the note detector hears in raw mono 32-bit float audio at 44100 Hz
// on standard input, a note a line: for looking into a recording by hand.
//   sox FILE.wav -t f32 -r 44100 -c 1 - | listen_probe [LOWEST HIGHEST [EXPECTED...]]
// With the notes expected in order, each heard note moves them on as a
// player's run would when it is the one waited on.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/listen/NoteDetector.h"

int main(int argc, char** argv) {
  engine::listen::NoteRange range;
  if (argc >= 3) range = {std::atoi(argv[1]), std::atoi(argv[2])};
  engine::listen::NoteDetector detector(range);
  std::vector<int> expected;
  for (int i = 3; i < argc; ++i) expected.push_back(std::atoi(argv[i]));
  std::size_t at = 0;
  const auto expectFrom = [&] {
    std::vector<int> likely;
    for (std::size_t k = at; k < expected.size() && k < at + 3; ++k) likely.push_back(expected[k]);
    detector.expect(likely, at > 0 ? std::optional<int>(expected[at - 1]) : std::nullopt);
  };
  expectFrom();
  detector.setListener([&](const engine::listen::HeardNote& note) {
    if (at < expected.size() && note.midi == expected[at]) ++at;
    expectFrom();
    std::printf("%8.1f %8.1f  %3d %+5.0f c  %6.1f dB%s\n", note.onsetMs, note.decidedMs - note.onsetMs, note.midi,
                note.cents, note.levelDb, note.slurred ? "  slurred" : "");
  });
  std::vector<float> block(441);
  double ms = 0;
  for (;;) {
    const std::size_t read = std::fread(block.data(), sizeof(float), block.size(), stdin);
    if (read == 0) break;
    detector.feed(std::span<const float>(block.data(), read), ms);
    ms += 1000.0 * static_cast<double>(read) / engine::listen::NoteDetector::kSampleRate;
  }
  return 0;
}
