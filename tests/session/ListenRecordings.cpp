/*
 * Gives the tests the recordings' manifest, looked up by name, and the WAV files decoded to mono
 * floats. The manifest is parsed on first use and kept for the whole process, so the lookups
 * return references into that one copy. A missing manifest or an unsuitable WAV comes back as a
 * null or empty result, which callers have to check.
 */
#include "ListenRecordings.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace listentest {

std::filesystem::path recordingsFolder() { return NIMBREL_LISTEN_RECORDINGS_DIR; }

namespace {

const nlohmann::json& manifest() {
  static const nlohmann::json whole = [] {
    std::ifstream in(recordingsFolder() / "manifest.json");
    // Parsing without exceptions turns a missing or malformed file into a discarded value, caught
    // below.
    auto read = nlohmann::json::parse(in, nullptr, false);
    if (read.is_discarded() || !read.is_object()) return nlohmann::json::object();
    return read;
  }();
  return whole;
}

}  // namespace

const nlohmann::json& manifestRecordings() {
  static const nlohmann::json none;
  const auto& whole = manifest();
  return whole.contains("recordings") ? whole["recordings"] : none;
}

std::string manifestBrowserName() {
  const auto& whole = manifest();
  return whole.contains("browser") && whole["browser"].is_string() ? whole["browser"].get<std::string>() : "";
}

const nlohmann::json& recordingEntry(const std::string& name) {
  static const nlohmann::json none;
  const auto& all = manifestRecordings();
  if (!all.is_array()) return none;
  for (const auto& entry : all) {
    if (entry.value("name", "") == name) return entry;
  }
  return none;
}

std::string caseName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '-') c = '_';
  }
  return out;
}

namespace {

// Lowest byte first: 22 56 in hex gives 5622, which is 22050. The unsigned cast keeps bytes from
// 80 hex up from sign-extending over the others. Callers check the bounds.
std::uint32_t little(const std::vector<char>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

MonoSound readMonoWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return {};
  }
  int rate = 0, channels = 0, bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = little(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) break;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
      if (little(bytes, body, 2) != 1) return {};  // PCM only
      channels = static_cast<int>(little(bytes, body + 2, 2));
      rate = static_cast<int>(little(bytes, body + 4, 4));
      bits = static_cast<int>(little(bytes, body + 14, 2));
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // Without an earlier fmt chunk bits is still 0, so data that comes first is refused too.
      if (bits != 16 || channels < 1 || channels > 2) return {};
      MonoSound sound{rate, {}};
      const std::size_t frames = size / (2u * static_cast<unsigned>(channels));
      sound.samples.reserve(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          // The 16-bit cast restores the sign: FFFF hex is read as 65535 and becomes -1.
          const auto raw = static_cast<std::int16_t>(little(bytes, body + 2 * (f * channels + c), 2));
          sum += static_cast<float>(raw) / 32768.0f;
        }
        sound.samples.push_back(sum / static_cast<float>(channels));
      }
      return sound;
    }
    // An odd chunk has a pad byte that its size leaves out: 5 bytes from 20 put the next chunk at
    // 26.
    at = body + size + (size & 1);
  }
  return {};
}

}  // namespace listentest
