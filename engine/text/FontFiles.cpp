/*
 * Chooses a font file by trying the fixed table, then a file of that name in the folder, then the
 * system face. A path always comes back, but only the middle step checks that its file exists.
 */
#include "engine/text/FontFiles.h"

#include <array>
#include <system_error>
#include <utility>

#include "engine/display/TextMetrics.h"

namespace engine {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kKnownFaces{{
    {fonts::RoundedBold, "Comfortaa-Bold.ttf"},
    {fonts::System, kSystemFontFile},
    {fonts::SystemBold, "DejaVuSans-Bold.ttf"},
}};

// A name may only pick a file inside the fonts folder.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::filesystem::path fontFileFor(const std::filesystem::path& fontsDir, std::string_view name) {
  for (const auto& [known, file] : kKnownFaces) {
    if (name == known) return fontsDir / file;
  }
  if (isPlainName(name)) {
    std::filesystem::path candidate = fontsDir / (std::string(name) + ".ttf");
    // With an error_code the check does not throw; a file system error counts as no file.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored)) return candidate;
  }
  return fontsDir / kSystemFontFile;
}

}  // namespace engine
