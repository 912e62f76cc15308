/*
 * Renders the click and the accent in one fluidsynth pass and cuts them apart afterwards. The
 * stroke table drives both halves: its beats place the notes in the MIDI file and later tell where
 * in the rendered WAV to look for each sound. Each cut is then faded, brought to its own peak
 * level and encoded, in that order. The first step to fail ends the work, and its reason is
 * returned after the intermediate files are removed.
 */
#include "tools/samples/MetronomeRender.h"

#include "tools/common/Command.h"
#include "tools/samples/OneShot.h"
#include "tools/tracks/Arrangement.h"
#include "tools/tracks/Pcm.h"
#include "tools/tracks/Smf.h"

namespace nimbrel::samples {
namespace {

// One beat a second: the click on beat 1, the accent on beat 3, each alone.
constexpr int kBpm = 60;
// Beats count from 0, so the click falls at 1 s and the accent at 3 s. The silent beat in front
// gives cutFromOnset the quiet half second it checks before an onset.
constexpr int kClickBeat = 1;
constexpr int kAccentBeat = 3;

struct Stroke {
  int key;
  int velocity;
  int beat;
  double peakDbfs;
  const char* file;
};

constexpr Stroke kStrokes[] = {
    {.key = kClickKey, .velocity = 100, .beat = kClickBeat, .peakDbfs = kClickPeakDbfs, .file = kMetronomeClickFile},
    {.key = kAccentKey,
     .velocity = 127,
     .beat = kAccentBeat,
     .peakDbfs = kAccentPeakDbfs,
     .file = kMetronomeAccentFile},
};

tracks::Arrangement arrangement() {
  // With one beat to a bar this makes 5 bars, leaving two beats from the start of the accent for
  // its cut.
  tracks::Arrangement a{.bpm = kBpm,
                        .beatsPerBar = 1,
                        .bars = kAccentBeat + 2,
                        .voices = {{.channel = tracks::kDrumChannel, .program = 0, .volume = 100}},
                        .notes = {}};
  for (const Stroke& s : kStrokes) {
    a.notes.push_back({.tick = s.beat * tracks::kTicksPerBeat,
                       .length = tracks::kTicksPerBeat / 4,
                       .channel = tracks::kDrumChannel,
                       .pitch = s.key,
                       .velocity = s.velocity});
  }
  return a;
}

Result<Done> renderBoth(const std::filesystem::path& resourceDir, const std::string& workStem,
                        const tracks::RenderTools& tools) {
  const std::string midi = workStem + ".mid";
  const std::string rendered = workStem + ".render.wav";
  auto done = writeBytes(midi, tracks::writeSmf(arrangement(), 1, 0));
  if (!done.ok()) return done;
  // Dry, so the click ends when the wood does.
  done = runCommand(shellQuoted(tools.fluidsynth) + " -ni -q -C0 -R0 -g 0.5 -O float -r " +
                    std::to_string(kMetronomeRate) + " -F " + shellQuoted(rendered) + " " +
                    shellQuoted(tools.soundfont) + " " + shellQuoted(midi) + " > /dev/null");
  if (!done.ok()) return done;
  auto stereo = tracks::readWav(rendered);
  if (!stereo.ok()) return Result<Done>::failure(stereo.error());
  // The cut positions below are counted in frames at kMetronomeRate, so another rate would put
  // them at the wrong times.
  if (stereo.value().sampleRate != kMetronomeRate) return Result<Done>::failure(rendered + ": not at 44100 Hz");

  for (const Stroke& s : kStrokes) {
    // The click is looked for at frame 44100 and the accent at 132300, and each cut is 5292 frames
    // long.
    auto click = cutFromOnset(stereo.value(), static_cast<long>(s.beat) * kMetronomeRate * 60 / kBpm,
                              static_cast<long>(kClickSeconds * kMetronomeRate), s.file);
    if (!click.ok()) return Result<Done>::failure(click.error());
    fadeEdges(click.value(), kClickFadeOutSeconds);
    // The peak is measured after the fades, which may have lowered it. A cut peaking at -14 dBFS
    // with a target of -5 gets 9 dB of gain.
    tracks::applyGainDb(click.value(), s.peakDbfs - tracks::peakDbfs(click.value()));
    done = encodeMono(click.value(), workStem + ".click.wav", resourceDir / s.file, tools);
    if (!done.ok()) return done;
  }
  return Result<Done>::success({});
}

}  // namespace

Result<Done> renderMetronome(const std::filesystem::path& resourceDir, const std::string& workStem,
                             const tracks::RenderTools& tools) {
  auto done = renderBoth(resourceDir, workStem, tools);
  std::error_code ignored;
  // Runs after failure as well as success; the error code keeps a file that was never written from
  // throwing or hiding the result.
  for (const char* suffix : {".mid", ".render.wav", ".click.wav"}) std::filesystem::remove(workStem + suffix, ignored);
  return done;
}

}  // namespace nimbrel::samples
