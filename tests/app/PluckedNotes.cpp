/*
 * Adds each pluck into one buffer as a sum of harmonics under a fast attack and an exponential
 * decay, scales the whole so that its loudest sample reaches kPeak, then writes the WAV header and
 * samples byte by byte. Overlapping plucks simply add up, which is why scaling waits until all are
 * mixed.
 */
#include "PluckedNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace testsupport {

namespace {

constexpr int kRate = 44100;
constexpr int kHarmonics = 5;
constexpr double kDecaySeconds = 0.35;
constexpr double kAttackSeconds = 0.003;
constexpr double kRingSeconds = 1.5;
constexpr double kPeak = 0.5;

// Lowest byte first, as WAV wants, whatever the host's byte order: 44100 in 4 bytes becomes 44 AC
// 00 00.
void put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool writePlucks(const std::filesystem::path& file, const std::vector<Pluck>& plucks, double seconds) {
  std::vector<double> mix(static_cast<std::size_t>(std::max(0.0, seconds) * kRate), 0.0);
  for (const Pluck& pluck : plucks) {
    const double hz = 440.0 * std::pow(2.0, (pluck.midi - 69) / 12.0);
    const auto first = static_cast<std::size_t>(std::max(0.0, pluck.onsetSeconds) * kRate);
    const auto length = static_cast<std::size_t>(kRingSeconds * kRate);
    // A ring running past the end of the file is cut off, and a pluck starting beyond it adds
    // nothing.
    for (std::size_t i = 0; i < length && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double envelope = std::min(1.0, t / kAttackSeconds) * std::exp(-t / kDecaySeconds);
      double tone = 0;
      for (int k = 1; k <= kHarmonics; ++k) tone += std::sin(2 * std::numbers::pi * hz * k * t) / k;
      mix[first + i] += envelope * tone;
    }
  }
  double loudest = 0;
  for (double s : mix) loudest = std::max(loudest, std::abs(s));
  // With no plucks the buffer is all zero, and this avoids dividing by it.
  const double gain = loudest > 0 ? kPeak / loudest : 0;

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const auto data = static_cast<std::uint32_t>(mix.size() * 2);
  out << "RIFF";
  put(out, 36 + data, 4);
  out << "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, 1, 2);  // mono
  put(out, kRate, 4);
  put(out, kRate * 2, 4);
  put(out, 2, 2);
  put(out, 16, 2);
  out << "data";
  put(out, data, 4);
  for (double s : mix) {
    const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767));
    put(out, static_cast<std::uint16_t>(value), 2);
  }
  return static_cast<bool>(out);
}

}  // namespace testsupport
