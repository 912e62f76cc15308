#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Lets maps keyed by std::string be searched with a string_view, without
// making a string per lookup.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Frames an unused cached entry survives, and how often caches are swept.
inline constexpr std::uint64_t kKeepUnusedFrames = 180;
inline constexpr std::uint64_t kSweepEveryFrames = 60;

inline bool unusedFor(std::uint64_t lastUsed, std::uint64_t now) { return lastUsed + kKeepUnusedFrames < now; }

}  // namespace engine
