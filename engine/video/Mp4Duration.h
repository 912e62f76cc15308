#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The duration in seconds that an MP4 file's movie header (`moov`, then
// `mvhd`) gives, found by walking the file's boxes without decoding
// anything. Nothing when the file has no movie header that can be read
// whole within its boxes, says its duration is unknown, or gives a zero
// timescale. However the file is made, the walk visits a bounded number of
// boxes and reads a few bytes of each.
std::optional<double> mp4DurationOf(const std::filesystem::path& file);

// The same over a file's bytes held in memory.
std::optional<double> mp4DurationOfBytes(std::string_view bytes);

}  // namespace engine
