/*
 * Moves audio between WAV files and interleaved floats, and measures or changes its level. readWav
 * and writeWav both scale 16-bit samples by 32768, so a sample that is read and written unchanged
 * keeps its value. In between, samples may exceed full scale, since applyGainDb does not limit
 * them and only writeWav clamps. Levels are in decibels relative to an amplitude of 1.
 */
#include "tools/tracks/Pcm.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace nimbrel::tracks {
namespace {

// Samples are copied in bulk between WAV data and memory.
static_assert(std::endian::native == std::endian::little);

// Goes from the highest byte down, so bytes 34 12 give 0x1234. The cast to unsigned keeps a char
// of 0x80 or more from being sign-extended into the higher bits. The caller must make sure the
// bytes lie within data.
std::uint32_t little(const std::vector<char>& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(data[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

void putLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Silence gets a floor of -200, because the logarithm of zero would be minus infinity and spoil
// later arithmetic. An amplitude of 0.1 gives -20.
double toDb(double amplitude) { return amplitude <= 0 ? -200.0 : 20.0 * std::log10(amplitude); }

}  // namespace

Result<Pcm> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result<Pcm>::failure("cannot open " + path);
  in.seekg(0, std::ios::end);
  // tellg returns -1 on failure; the max turns that into an empty buffer, which the size test
  // below rejects.
  std::vector<char> data(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
    return Result<Pcm>::failure(path + " is not a WAV file");
  }
  int format = 0;
  int bits = 0;
  Pcm pcm{.sampleRate = 0, .channels = 0, .samples = {}};
  std::size_t at = 12;
  // Walks the chunks after the 12-byte RIFF header, each with a four-letter name and a 32-bit
  // size. Unknown chunks are skipped, and the first data chunk ends the search.
  while (at + 8 <= data.size()) {
    const std::uint32_t size = little(data, at + 4, 4);
    const std::size_t body = at + 8;
    // The stated size may run past the end of the file, as in a truncated recording, so reads are
    // limited to the bytes present.
    const std::size_t available = std::min<std::size_t>(size, data.size() - body);
    if (std::memcmp(data.data() + at, "fmt ", 4) == 0 && available >= 16) {
      format = static_cast<int>(little(data, body, 2));
      pcm.channels = static_cast<int>(little(data, body + 2, 2));
      pcm.sampleRate = static_cast<int>(little(data, body + 4, 4));
      bits = static_cast<int>(little(data, body + 14, 2));
      // 0xFFFE marks the extensible layout, where the real format code is in the first two bytes
      // of the subformat identifier, 24 bytes into the chunk.
      if (format == 0xFFFE && available >= 26) format = static_cast<int>(little(data, body + 24, 2));
    } else if (std::memcmp(data.data() + at, "data", 4) == 0) {
      // A channel count of zero doubles as the sign that no format chunk has been read yet.
      if (pcm.channels == 0) return Result<Pcm>::failure(path + ": data before format");
      if (format == 1 && bits == 16) {
        std::vector<std::int16_t> values(available / 2);
        std::memcpy(values.data(), data.data() + body, values.size() * 2);
        pcm.samples.reserve(values.size());
        for (std::int16_t value : values) pcm.samples.push_back(static_cast<float>(value) / 32768.0f);
      } else if (format == 3 && bits == 32) {
        pcm.samples.resize(available / 4);
        std::memcpy(pcm.samples.data(), data.data() + body, pcm.samples.size() * 4);
      } else {
        return Result<Pcm>::failure(path + ": unsupported sample format");
      }
      return Result<Pcm>::success(std::move(pcm));
    }
    // RIFF chunks are padded to an even length and the size leaves out the pad byte: a body at 20
    // with size 5 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  return Result<Pcm>::failure(path + " has no audio data");
}

Result<Done> writeWav(const std::string& path, const Pcm& pcm) {
  const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data chunk's header, plus the samples.
  putLittle(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLittle(out, 16, 4);
  putLittle(out, 1, 2);
  putLittle(out, static_cast<std::uint32_t>(pcm.channels), 2);
  putLittle(out, static_cast<std::uint32_t>(pcm.sampleRate), 4);
  putLittle(out, static_cast<std::uint32_t>(pcm.sampleRate * pcm.channels * 2), 4);
  putLittle(out, static_cast<std::uint32_t>(pcm.channels * 2), 2);
  putLittle(out, 16, 2);
  out += "data";
  putLittle(out, dataBytes, 4);
  std::vector<std::int16_t> values;
  values.reserve(pcm.samples.size());
  for (float sample : pcm.samples) {
    // The scale is lopsided: -1 maps to -32768, but +1 would be 32768, which does not fit and is
    // clamped to 32767. Clamping before the cast prevents wrap-around.
    values.push_back(static_cast<std::int16_t>(std::lround(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f))));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * 2));
  // A failed open also leaves the stream in a failed state, so this test covers it too.
  if (!file) return Result<Done>::failure("cannot write " + path);
  return Result<Done>::success({});
}

Pcm framesOf(const Pcm& pcm, long first, long count) {
  Pcm part{.sampleRate = pcm.sampleRate, .channels = pcm.channels, .samples = {}};
  // For 100 frames, first 90 and count 20 give frames 90 to 99; a first beyond the end gives an
  // empty part. first must not be negative.
  const long end = std::min(pcm.frames(), first + count);
  if (first < end) {
    part.samples.assign(pcm.samples.begin() + first * pcm.channels, pcm.samples.begin() + end * pcm.channels);
  }
  return part;
}

// Pools the samples of all channels into one mean. The early return avoids dividing zero by zero.
double rmsDbfs(const Pcm& pcm) {
  if (pcm.samples.empty()) return toDb(0);
  double sum = 0;
  for (float sample : pcm.samples) sum += static_cast<double>(sample) * sample;
  return toDb(std::sqrt(sum / static_cast<double>(pcm.samples.size())));
}

double peakDbfs(const Pcm& pcm) {
  float peak = 0;
  for (float sample : pcm.samples) peak = std::max(peak, std::fabs(sample));
  return toDb(peak);
}

// Decibels here are for amplitude, hence the 20: a gain of -20 multiplies by 0.1.
void applyGainDb(Pcm& pcm, double db) {
  const auto factor = static_cast<float>(std::pow(10.0, db / 20.0));
  for (float& sample : pcm.samples) sample *= factor;
}

}  // namespace nimbrel::tracks
