#include "tools/samples/NoteRender.h"

#include <string>

#include "catalogue/NoteSample.h"
#include "tools/common/Command.h"
#include "tools/samples/Level.h"
#include "tools/samples/OneShot.h"
#include "tools/tracks/Arrangement.h"
#include "tools/tracks/Pcm.h"
#include "tools/tracks/Smf.h"

namespace nimbrel::samples {
namespace {

// One beat a second, so the MIDI file counts in seconds. Each note is held
// a little past the length of the sample, so the sample ends in the note's
// own decay, and the next one starts when its release has died away.
constexpr int kBpm = 60;
constexpr int kLeadBeats = 1;
constexpr int kSpacingBeats = 3;
constexpr int kHeldTicks = tracks::kTicksPerBeat * 16 / 10;
// A released guitar string rings for seconds: all sound off cuts it short
// well before the next note.
constexpr int kCutTicks = tracks::kTicksPerBeat * 2;
constexpr int kAllSoundOff = 120;
constexpr int kVelocity = 100;

// Vorbis lifts a peak by up to 0.4 dB here; the limiter leaves twice that.
constexpr double kCodecMarginDb = 0.8;

tracks::Arrangement arrangementOf(Instrument instrument, const std::set<int>& pitches) {
  tracks::Arrangement arrangement{.bpm = kBpm,
                                  .beatsPerBar = 1,
                                  .bars = kLeadBeats + kSpacingBeats * static_cast<int>(pitches.size()),
                                  .voices = {{.channel = 0, .program = gmProgramOf(instrument), .volume = 100}},
                                  .notes = {}};
  int beat = kLeadBeats;
  for (int pitch : pitches) {
    arrangement.notes.push_back({.tick = beat * tracks::kTicksPerBeat,
                                 .length = kHeldTicks,
                                 .channel = 0,
                                 .pitch = pitch,
                                 .velocity = kVelocity});
    arrangement.controllers.push_back(
        {.tick = beat * tracks::kTicksPerBeat + kCutTicks, .channel = 0, .number = kAllSoundOff, .value = 0});
    beat += kSpacingBeats;
  }
  return arrangement;
}

Result<Done> renderAll(Instrument instrument, const std::set<int>& pitches, const std::filesystem::path& resourceDir,
                       const std::string& workStem, const tracks::RenderTools& tools) {
  const std::string midi = workStem + ".mid";
  const std::string rendered = workStem + ".render.wav";
  auto done = writeBytes(midi, tracks::writeSmf(arrangementOf(instrument, pitches), 1, 0));
  if (!done.ok()) return done;
  // Dry: without reverb or chorus each note is its own, and its pitch steady.
  done = runCommand(shellQuoted(tools.fluidsynth) + " -ni -q -C0 -R0 -g 0.5 -O float -r " +
                    std::to_string(kSampleRate) + " -F " + shellQuoted(rendered) + " " + shellQuoted(tools.soundfont) +
                    " " + shellQuoted(midi) + " > /dev/null");
  if (!done.ok()) return done;
  auto stereo = tracks::readWav(rendered);
  if (!stereo.ok()) return Result<Done>::failure(stereo.error());
  if (stereo.value().sampleRate != kSampleRate) return Result<Done>::failure(rendered + ": not at 44100 Hz");

  long beat = kLeadBeats;
  for (int pitch : pitches) {
    auto note = cutFromOnset(stereo.value(), beat * kSampleRate * 60 / kBpm,
                             static_cast<long>(kNoteSeconds * kSampleRate), "note " + std::to_string(pitch));
    beat += kSpacingBeats;
    if (!note.ok()) return Result<Done>::failure(note.error());
    fadeEdges(note.value(), kFadeOutSeconds);
    done = levelNote(note.value(), kPeakCeilingDbfs - kCodecMarginDb);
    if (!done.ok()) return Result<Done>::failure("note " + std::to_string(pitch) + ": " + done.error());
    done = encodeMono(note.value(), workStem + ".note.wav", resourceDir / noteSampleFile(instrument, pitch), tools);
    if (!done.ok()) return done;
  }
  return Result<Done>::success({});
}

}  // namespace

int gmProgramOf(Instrument instrument) {
  switch (instrument) {
    case Instrument::Bass4:
    case Instrument::Bass5: return 33;  // Electric Bass (finger)
    case Instrument::Guitar:
      return 25;  // Acoustic Guitar (steel)
    // General MIDI has no ukulele; nylon strings come nearest.
    case Instrument::Ukulele:
    case Instrument::BariUke: return 24;  // Acoustic Guitar (nylon)
    case Instrument::Main: break;         // no lesson is stored under it
  }
  return 24;
}

Result<Done> renderNoteSamples(Instrument instrument, const std::set<int>& pitches,
                               const std::filesystem::path& resourceDir, const std::string& workStem,
                               const tracks::RenderTools& tools) {
  if (pitches.empty()) return Result<Done>::success({});
  auto done = renderAll(instrument, pitches, resourceDir, workStem, tools);
  std::error_code ignored;
  for (const char* suffix : {".mid", ".render.wav", ".note.wav"}) std::filesystem::remove(workStem + suffix, ignored);
  return done;
}

}  // namespace nimbrel::samples
