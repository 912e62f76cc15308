/*
 * Reads a WAV file into mono floats at the mixer's rate and plays them as if a microphone had
 * heard them. readMicrophoneWav() checks the format and mixes the sides down, and toMixRate() runs
 * the result through the mixer's own converter. FileMicrophone then works purely in frame numbers
 * of the engine's clock: one marks where the file began and one the next frame to take, so what is
 * heard depends on the times passed in and not on how often take() is called.
 */
#include "engine/audio/FileMicrophone.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/audio/FormatConverter.h"
#include "engine/audio/MixFormat.h"
#include "engine/audio/Sound.h"

namespace engine {

namespace {

// Frees SDL's samples on each way out of readMicrophoneWav(), refusals included.
struct WavBuffer {
  Uint8* data = nullptr;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

// The bits of each sample as the file's format chunk gives them: SDL reads
// 24-bit files as 32-bit ones.
int bitsInFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[12];
  if (!in.read(header, sizeof(header))) return 0;
  char chunk[8];
  while (in.read(chunk, sizeof(chunk))) {
    std::uint32_t size = 0;
    // The size is little-endian, so the bytes are taken from the last to the first: 10 00 00 00 in
    // hex gives 16.
    for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(chunk[4 + i]);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      char format[16];
      if (size < sizeof(format) || !in.read(format, sizeof(format))) return 0;
      return static_cast<unsigned char>(format[14]) | static_cast<unsigned char>(format[15]) << 8;
    }
    // Chunks are padded to an even length, so one of 5 bytes is skipped as 6; without this the
    // next header would be read one byte early.
    in.seekg(size + (size & 1), std::ios::cur);
  }
  return 0;
}

// Rounds down to whole frames: 20'000 microseconds give frame 882, and 1'000 give 44. Times before
// 0 count as 0.
std::int64_t frameAt(Micros now) { return std::max<Micros>(now, 0) * kMixRate / 1'000'000; }

// Mono at the file's rate to mono at the mixer's.
std::vector<float> toMixRate(std::vector<float> mono, int rate) {
  if (rate == kMixRate) return mono;
  auto sound = std::make_shared<Sound>();
  sound->rate = rate;
  sound->channels = 1;
  sound->samples = std::move(mono);
  std::unique_ptr<FrameSource> source = FormatConverter::wrap(std::make_unique<SoundSource>(sound, 1));
  std::vector<float> out;
  if (!source) return out;
  constexpr std::size_t kBlock = 4096;
  std::vector<float> stereo(kBlock * kMixChannels);
  for (;;) {
    const std::size_t got = source->read(stereo.data(), kBlock);
    // The converter puts the mono sound on both sides, so the left one alone is the result.
    for (std::size_t i = 0; i < got; ++i) out.push_back(stereo[i * kMixChannels]);
    // A source gives fewer frames than asked only at its end, so a short block is the last.
    if (got < kBlock) break;
  }
  return out;
}

}  // namespace

std::variant<std::vector<float>, std::string> readMicrophoneWav(const std::filesystem::path& file) {
  const std::string name = file.string();
  SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
  if (rw == nullptr) return name + ": cannot open the file";
  SDL_AudioSpec spec{};
  WavBuffer buffer;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer.data, &length) == nullptr) return name + ": not a WAV file we can read";
  const int bits = SDL_AUDIO_BITSIZE(spec.format);
  // Zero means no usable format chunk was found, and SDL's own answer below then decides. A 24-bit
  // file is caught here, so the message says 24 and not SDL's 32.
  if (const int stored = bitsInFile(file); stored != 16 && stored != 0) {
    return name + ": " + std::to_string(stored) + "-bit samples; only 16-bit WAV files are taken";
  }
  if (bits != 16 || SDL_AUDIO_ISFLOAT(spec.format) || !SDL_AUDIO_ISSIGNED(spec.format)) {
    return name + ": " + std::to_string(bits) + "-bit samples; only 16-bit WAV files are taken";
  }
  if (spec.freq != 22050 && spec.freq != 44100 && spec.freq != 48000) {
    return name + ": " + std::to_string(spec.freq) + " Hz; only 22050, 44100 or 48000 Hz are taken";
  }
  if (spec.channels != 1 && spec.channels != 2) {
    return name + ": " + std::to_string(spec.channels) + " channels; only mono or stereo are taken";
  }
  const std::size_t width = spec.channels;
  // Bytes that don't fill a whole frame are dropped: 10 bytes of stereo make 2 frames.
  const std::size_t frames = length / (sizeof(std::int16_t) * width);
  std::vector<float> mono(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (std::size_t c = 0; c < width; ++c) {
      std::int16_t sample = 0;
      std::memcpy(&sample, buffer.data + (f * width + c) * sizeof(sample), sizeof(sample));
      if (SDL_AUDIO_ISBIGENDIAN(spec.format) != (SDL_BYTEORDER == SDL_BIG_ENDIAN)) sample = SDL_Swap16(sample);
      sum += static_cast<float>(sample) / 32768.0f;
    }
    mono[f] = sum / static_cast<float>(width);
  }
  return toMixRate(std::move(mono), spec.freq);
}

void FileMicrophone::play(std::vector<float> frames, Micros now) {
  file_ = std::move(frames);
  fileStart_.reset();
  // While capturing, the file starts at `now`, even if earlier frames are still to be taken:
  // take() finds those at a negative offset and gives silence for them.
  if (capturing_) fileStart_ = frameAt(now);
}

void FileMicrophone::clear() {
  file_.clear();
  fileStart_.reset();
}

bool FileMicrophone::start(Micros now) {
  capturing_ = true;
  next_ = frameAt(now);
  // A file that has already begun keeps its start, so after a stop and a new start it is heard
  // further on, as if it had played meanwhile.
  if (!fileStart_ && !file_.empty()) fileStart_ = next_;
  return true;
}

void FileMicrophone::stop() { capturing_ = false; }

std::optional<double> FileMicrophone::take(Micros now, std::vector<float>& out) {
  const std::int64_t end = frameAt(now);
  // Nothing is given until the clock reaches a new frame, so each frame is taken once however
  // close together the calls come.
  if (!capturing_ || end <= next_) return std::nullopt;
  const double startMs = static_cast<double>(next_) * 1000.0 / kMixRate;
  const auto fileLength = static_cast<std::int64_t>(file_.size());
  // With next_ at 882 and `now` at 40'000 microseconds, this appends frames 882 to 1763 and the
  // start time is 20 ms.
  for (std::int64_t f = next_; f < end; ++f) {
    const std::int64_t at = fileStart_ ? f - *fileStart_ : -1;
    out.push_back(at >= 0 && at < fileLength ? file_[static_cast<std::size_t>(at)] : 0.0f);
  }
  next_ = end;
  return startMs;
}

}  // namespace engine
