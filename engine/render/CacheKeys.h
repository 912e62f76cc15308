#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

inline void mixHash(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

// A file at a pixel size, as a map key searchable without making a string.
struct SizedFileView {
  std::string_view file;
  int width;
  int height;
  bool operator==(const SizedFileView&) const = default;
};
struct SizedFile {
  std::string file;
  int width;
  int height;
  operator SizedFileView() const { return {file, width, height}; }
};
struct SizedFileHash {
  using is_transparent = void;
  std::size_t operator()(const SizedFileView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.file);
    mixHash(h, static_cast<std::size_t>(k.width));
    mixHash(h, static_cast<std::size_t>(k.height));
    return h;
  }
  std::size_t operator()(const SizedFile& k) const { return (*this)(SizedFileView(k)); }
};
struct SizedFileEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return SizedFileView(a) == SizedFileView(b);
  }
};

// Frames an unused cached entry survives, and how often caches are swept.
inline constexpr std::uint64_t kKeepUnusedFrames = 180;
inline constexpr std::uint64_t kSweepEveryFrames = 60;

inline bool unusedFor(std::uint64_t lastUsed, std::uint64_t now) { return lastUsed + kKeepUnusedFrames < now; }

}  // namespace engine
