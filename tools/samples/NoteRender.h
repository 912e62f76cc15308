#pragma once
// Rendering the note samples of one instrument with fluidsynth: every note
// played once, alone, from one MIDI file, then cut, shaped, levelled and
// encoded one file per note.
#include <filesystem>
#include <set>
#include <string>

#include "catalogue/Instrument.h"
#include "tools/common/Result.h"
#include "tools/tracks/Render.h"

namespace nimbrel::samples {

// The app's mixer runs at this rate.
inline constexpr int kSampleRate = 44100;
inline constexpr double kNoteSeconds = 1.5;
inline constexpr double kFadeOutSeconds = 0.15;

// The General MIDI program (0-based) that plays the instrument.
int gmProgramOf(Instrument instrument);

// Writes noteSampleFile(instrument, pitch) under `resourceDir` for each
// pitch, as mono Ogg Vorbis; intermediate files under `workStem` are removed
// afterwards.
Result<Done> renderNoteSamples(Instrument instrument, const std::set<int>& pitches,
                               const std::filesystem::path& resourceDir, const std::string& workStem,
                               const tracks::RenderTools& tools);

}  // namespace nimbrel::samples
