#pragma once
// The channel count and sample rate of an Ogg Vorbis file, read from the
// identification packet on its first page.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct VorbisHeader {
  int channels;
  long rate;
};

inline std::optional<VorbisHeader> vorbisHeader(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(512);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  if (in.gcount() < 64 || std::string(head.begin(), head.begin() + 4) != "OggS") return std::nullopt;
  const std::size_t packet = 27 + head[26];
  if (packet + 16 > head.size() || head[packet] != 1 ||
      std::string(head.begin() + static_cast<long>(packet) + 1, head.begin() + static_cast<long>(packet) + 7) !=
          "vorbis") {
    return std::nullopt;
  }
  long rate = 0;
  for (int i = 3; i >= 0; --i) rate = (rate << 8) | head[packet + 12 + static_cast<std::size_t>(i)];
  return VorbisHeader{.channels = head[packet + 11], .rate = rate};
}

}  // namespace testsupport
