/*
 * Makes test sounds in memory and writes them out as WAV or Ogg Vorbis files. The generators fill
 * a Pcm with interleaved float samples, and the writers take that Pcm with its rate and channel
 * count, so any sound can go into either format. WAV is written byte by byte and keeps 16 bits of
 * each sample; Ogg goes through the Vorbis encoder, which is lossy, so what is read back only
 * comes close to the samples given.
 */
#include "engine/audio/SoundFiles.h"

#include <SDL.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace engine::testfiles {

// Starts at phase zero and works out each sample from its index, so no rounding error builds up
// over a long tone. With the default silentChannel of -1 no channel matches and all of them sound.
Pcm sine(double hz, int rate, int channels, double seconds, double amplitude, int silentChannel) {
  Pcm pcm{rate, channels, {}};
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  pcm.samples.resize(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) {
      // Samples are interleaved: in stereo, channel 1 of frame 3 is at 3 * 2 + 1 = 7.
      pcm.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          c == silentChannel ? 0.0f : static_cast<float>(value);
    }
  }
  return pcm;
}

Pcm bursts(const std::vector<double>& starts, double hz, int rate, int channels, double seconds, double amplitude) {
  Pcm pcm{rate, channels, {}};
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  const auto width = static_cast<std::size_t>(channels);
  pcm.samples.assign(frames * width, 0.0f);
  // A burst is cut after 0.25 s, when its envelope has fallen to exp(-12.5), about 4 millionths of
  // its start, so the cut makes no click.
  const auto length = static_cast<std::size_t>(0.25 * rate);
  for (const double start : starts) {
    const auto first = static_cast<std::size_t>(std::lround(start * rate));
    // A burst near the end is cut off at the last frame, and one that starts past the end adds
    // nothing. Starts must not be negative, as they become unsigned.
    for (std::size_t i = 0; i < length && first + i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double value = amplitude * std::exp(-t / 0.02) * std::sin(2 * std::numbers::pi * hz * t);
      // Added, not assigned, so bursts less than 0.25 s apart ring into each other; their sum may
      // then exceed `amplitude`.
      for (std::size_t c = 0; c < width; ++c) pcm.samples[(first + i) * width + c] += static_cast<float>(value);
    }
  }
  return pcm;
}

Pcm constant(float level, int rate, int channels, std::size_t frames) {
  return Pcm{rate, channels, std::vector<float>(frames * static_cast<std::size_t>(channels), level)};
}

namespace {
// Writes the lowest byte first, as WAV wants it, whatever the byte order of the machine: 44100 in
// 4 bytes comes out as 44 AC 00 00 in hex.
void put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}
}  // namespace

void writeWav(const std::filesystem::path& file, const Pcm& pcm) {
  std::ofstream out(file, std::ios::binary);
  const auto data = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  const auto channels = static_cast<std::uint32_t>(pcm.channels);
  const auto rate = static_cast<std::uint32_t>(pcm.rate);
  out << "RIFF";
  // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
  // the head of the data chunk, then the samples.
  put(out, 36 + data, 4);
  out << "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);
  put(out, channels, 2);
  put(out, rate, 4);
  // Bytes per second, then bytes per frame: 176400 and 4 for 44100 Hz stereo.
  put(out, rate * channels * 2, 4);
  put(out, channels * 2, 2);
  put(out, 16, 2);
  out << "data";
  put(out, data, 4);
  for (float s : pcm.samples) {
    // Clamped first, because a sample beyond full scale would not fit 16 bits and would wrap round
    // to the other sign. Full scale is 32767 both ways.
    const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
    put(out, static_cast<std::uint16_t>(value), 2);
  }
}

// Encodes in the order libvorbis asks for: set up, three headers, audio in blocks, end mark, last
// page. If the file cannot be opened it returns without a word, and the caller finds out when it
// reads the file.
void writeOgg(const std::filesystem::path& file, const Pcm& pcm) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return;
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, 0.8f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  // Flushing forces the headers out even though they do not fill a page, because Vorbis audio has
  // to begin on a page of its own.
  while (ogg_stream_flush(&stream, &page) != 0) {
    std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
  }
  // Moves whatever the encoder has ready through packets into pages and the file. It has to follow
  // every vorbis_analysis_wrote; pageout yields only pages that are full enough, so the rest waits
  // in the stream.
  const auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
          std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
        }
      }
    }
  };
  const std::size_t frames = pcm.frames();
  constexpr std::size_t kBlock = 1024;
  for (std::size_t at = 0; at < frames; at += kBlock) {
    const std::size_t count = std::min(kBlock, frames - at);
    // The encoder wants one array per channel, so the loop below takes the interleaved samples
    // apart.
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
      for (int c = 0; c < pcm.channels; ++c) {
        buffer[c][i] = pcm.samples[(at + i) * static_cast<std::size_t>(pcm.channels) + static_cast<std::size_t>(c)];
      }
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    drain();
  }
  // Zero frames mark the end of the sound: the encoder then releases what it still holds back, and
  // the drain after it collects that. Without it the tail would be lost.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  // Writes the last page, which is usually not full and which pageout would have kept.
  while (ogg_stream_flush(&stream, &page) != 0) {
    std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
  }
  // Cleared in reverse order of setting up, since the block rests on the dsp state and that on the
  // info, which must go last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  std::fclose(out);
}

}  // namespace engine::testfiles
