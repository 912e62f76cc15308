#pragma once
// The steps every rendered one-shot sample goes through, note or click: cut
// from its onset out of a longer render, faded at both edges so it neither
// starts nor ends with a step, and encoded as a mono Ogg Vorbis file.
#include <filesystem>
#include <string>

#include "tools/common/Result.h"
#include "tools/tracks/Pcm.h"
#include "tools/tracks/Render.h"

namespace nimbrel::samples {

// What counts as sound when the onset is looked for, and as silence before it.
inline constexpr float kOnsetLevel = 1e-5f;
inline constexpr float kSilenceLevel = 1e-4f;
// The first frames are faded in so a sample cannot start with a step.
inline constexpr double kFadeInSeconds = 0.001;

// `length` frames of the sound started at frame `scheduled` of `stereo`, as
// mono from its onset on. Fails when nothing sounds near `scheduled`, when
// the render ends too soon, or when something still sounds before the onset.
Result<tracks::Pcm> cutFromOnset(const tracks::Pcm& stereo, long scheduled, long length, const std::string& what);

// Raised-cosine fades: in over kFadeInSeconds, out to silence over `outSeconds`.
void fadeEdges(tracks::Pcm& mono, double outSeconds);

// Encodes `mono` (written first to the WAV file `wav`) to `out` as Ogg
// Vorbis, through a temporary file renamed into place.
Result<Done> encodeMono(const tracks::Pcm& mono, const std::string& wav, const std::filesystem::path& out,
                        const tracks::RenderTools& tools);

}  // namespace nimbrel::samples
