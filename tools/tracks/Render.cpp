/*
 * Turns an arrangement into a looping Ogg file with two external programs. The music is written as
 * MIDI twice over, rendered to a float WAV, and one pass's length is cut from the middle, levelled
 * and encoded. Each step reads the file the previous one left, and the first failure ends the
 * chain. renderTrack wraps this so that the intermediate files are removed on either outcome.
 */
#include "tools/tracks/Render.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/common/Command.h"
#include "tools/tracks/Pcm.h"
#include "tools/tracks/Smf.h"

namespace nimbrel::tracks {
namespace {

Result<Done> renderAndEncode(const Arrangement& arrangement, const std::string& workStem, const std::string& outPath,
                             const RenderTools& tools) {
  auto written = writeBytes(workStem + ".mid", writeSmf(arrangement, 1, 0));
  if (!written.ok()) return written;
  // Two passes: the second starts with the first one's tail still ringing,
  // which is exactly what the loop point needs.
  const std::string renderMidi = workStem + ".render.mid";
  const std::string renderWav = workStem + ".render.wav";
  // The extra bar keeps the track running after the second pass, so its tail is rendered too.
  written = writeBytes(renderMidi, writeSmf(arrangement, 2, arrangement.barTicks()));
  if (!written.ok()) return written;
  // Without chorus: its free-running modulation differs from one pass to
  // the next, which would put a step at the loop point.
  auto ran = runCommand(shellQuoted(tools.fluidsynth) + " -ni -q -C0 -g 0.5 -O float -r " +
                        std::to_string(kSampleRate) + " -F " + shellQuoted(renderWav) + " " +
                        shellQuoted(tools.soundfont) + " " + shellQuoted(renderMidi) + " > /dev/null");
  if (!ran.ok()) return ran;

  auto rendered = readWav(renderWav);
  if (!rendered.ok()) return Result<Done>::failure(rendered.error());
  const long pass = arrangement.passFrames(kSampleRate);
  // Checked before cutting, since framesOf would quietly return a shorter part and the loop would
  // have the wrong length.
  if (rendered.value().sampleRate != kSampleRate || rendered.value().frames() < 2 * pass) {
    return Result<Done>::failure(renderWav + ": expected " + std::to_string(2 * pass) + " frames at " +
                                 std::to_string(kSampleRate) + " Hz");
  }
  // Eight bars of four beats at 90 bpm are 470400 frames, so the cut covers frames 470144 up to
  // 940544. The frame after the cut has the same place in the music as its first frame, one pass
  // later, which is why the ends join.
  Pcm loop = framesOf(rendered.value(), pass - kLoopLeadFrames, pass);
  // A loop measured at -26 is raised by 6 dB. The gain has to come before the peak test, which
  // judges the final level.
  applyGainDb(loop, kTargetRmsDbfs - rmsDbfs(loop));
  // writeWav would clamp peaks above full scale and distort them, so a track that is too loud is
  // refused instead.
  if (peakDbfs(loop) > kPeakCeilingDbfs) {
    return Result<Done>::failure(outPath + ": peak " + std::to_string(peakDbfs(loop)) + " dBFS at the target level");
  }
  const std::string loopWav = workStem + ".loop.wav";
  written = writeWav(loopWav, loop);
  if (!written.ok()) return written;
  // Encoding goes to a neighbouring name first, so a failed encoder run does not damage an
  // existing outPath. The rename then replaces it in one step.
  const std::string partial = outPath + ".partial";
  ran = runCommand(shellQuoted(tools.oggenc) + " -Q -q 3 -o " + shellQuoted(partial) + " " + shellQuoted(loopWav));
  if (!ran.ok()) return ran;
  std::error_code error;
  std::filesystem::rename(partial, outPath, error);
  if (error) return Result<Done>::failure("cannot move " + partial + ": " + error.message());
  return Result<Done>::success({});
}

}  // namespace

Result<Done> renderTrack(const Arrangement& arrangement, const std::string& workStem, const std::string& outPath,
                         const RenderTools& tools) {
  // The result is held until the clean-up is over, so it is what the caller sees. Removal errors
  // are ignored, since after an early failure some of these files do not exist.
  auto done = renderAndEncode(arrangement, workStem, outPath, tools);
  std::error_code ignored;
  for (const char* suffix : {".render.mid", ".render.wav", ".loop.wav"}) {
    std::filesystem::remove(workStem + suffix, ignored);
  }
  return done;
}

}  // namespace nimbrel::tracks
