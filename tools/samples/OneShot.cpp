/*
 * Turns a stretch of a longer render into a finished mono sample file. The cut finds where the
 * sound really begins, checks that it stands alone and mixes it down; the fades then work in place
 * on that copy, and the encoder writes it out through a WAV file. Callers can adjust the level
 * between fading and encoding. Positions are in frames, which are multiplied by the channel count
 * to reach the interleaved samples.
 */
#include "tools/samples/OneShot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/common/Command.h"

namespace nimbrel::samples {

namespace {

// The range is half open, and an empty one gives 0. Only `from` is clamped, so `to` must not pass
// the last frame.
float loudestOf(const tracks::Pcm& stereo, long from, long to) {
  float loudest = 0;
  for (long i = std::max(0L, from) * stereo.channels; i < to * stereo.channels; ++i) {
    loudest = std::max(loudest, std::fabs(stereo.samples[static_cast<std::size_t>(i)]));
  }
  return loudest;
}

}  // namespace

Result<tracks::Pcm> cutFromOnset(const tracks::Pcm& stereo, long scheduled, long length, const std::string& what) {
  const long rate = stereo.sampleRate;
  // The onset may come up to 50 ms before the scheduled frame or 100 ms after it: 2205 and 4410
  // frames at 44100 Hz.
  const long searchFrom = scheduled - rate / 20;
  const long searchTo = std::min(stereo.frames(), scheduled + rate / 10);
  long onset = searchFrom;
  while (onset < searchTo && loudestOf(stereo, onset, onset + 1) <= kOnsetLevel) ++onset;
  // The second test also catches a scheduled time beyond the end of the render.
  if (onset == searchTo || onset + length > stereo.frames()) {
    return Result<tracks::Pcm>::failure(what + " did not sound where it was played");
  }
  // A ringing tail above kOnsetLevel would itself pass for the onset, so the half second before it
  // is checked too.
  if (loudestOf(stereo, scheduled - rate / 2, onset) > kSilenceLevel) {
    return Result<tracks::Pcm>::failure("the sound before " + what + " still sounds when it starts");
  }
  tracks::Pcm mono{.sampleRate = stereo.sampleRate, .channels = 1, .samples = {}};
  mono.samples.reserve(static_cast<std::size_t>(length));
  for (long frame = onset; frame < onset + length; ++frame) {
    float sum = 0;
    for (int c = 0; c < stereo.channels; ++c)
      sum += stereo.samples[static_cast<std::size_t>(frame * stereo.channels + c)];
    // The mean keeps the mix within the range of its channels: 0.5 and 0.3 give 0.4.
    mono.samples.push_back(sum / static_cast<float>(stereo.channels));
  }
  return Result<tracks::Pcm>::success(std::move(mono));
}

void fadeEdges(tracks::Pcm& mono, double outSeconds) {
  const auto ramp = [](double x) { return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x)); };
  const auto in = static_cast<std::size_t>(kFadeInSeconds * mono.sampleRate);
  const auto out = static_cast<std::size_t>(outSeconds * mono.sampleRate);
  auto& s = mono.samples;
  for (std::size_t i = 0; i < in && i < s.size(); ++i) s[i] *= ramp(static_cast<double>(i) / static_cast<double>(in));
  for (std::size_t i = 0; i < out && i < s.size(); ++i) {
    // Counts back from the end, so the last sample is multiplied by 0.
    s[s.size() - 1 - i] *= ramp(static_cast<double>(i) / static_cast<double>(out));
  }
}

Result<Done> encodeMono(const tracks::Pcm& mono, const std::string& wav, const std::filesystem::path& out,
                        const tracks::RenderTools& tools) {
  auto written = tracks::writeWav(wav, mono);
  if (!written.ok()) return written;
  std::error_code error;
  std::filesystem::create_directories(out.parent_path(), error);
  // Sits beside the target so the rename stays on one filesystem; a failed encode leaves an
  // earlier `out` as it was.
  const std::string partial = out.string() + ".partial";
  auto ran = runCommand(shellQuoted(tools.oggenc) + " -Q -q 4 -o " + shellQuoted(partial) + " " + shellQuoted(wav));
  if (!ran.ok()) return ran;
  std::filesystem::rename(partial, out, error);
  if (error) return Result<Done>::failure("cannot move " + partial + ": " + error.message());
  return Result<Done>::success({});
}

}  // namespace nimbrel::samples
