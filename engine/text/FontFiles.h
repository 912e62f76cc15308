#pragma once
#include <filesystem>
#include <string_view>

namespace engine {

inline constexpr std::string_view kSystemFontFile = "DejaVuSans.ttf";

// The file in `fontsDir` that draws the named font: the engine's own names
// map to the shipped faces, any other name N to "N.ttf" when that file
// exists, and everything else to the system face.
std::filesystem::path fontFileFor(const std::filesystem::path& fontsDir, std::string_view name);

}  // namespace engine
