#pragma once
// Reading a theme folder of the shipped tree: its theme.json over the
// built-in defaults, and the icon sheet it names.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/files/Files.h"
#include "engine/widgets/Theme.h"

namespace engine {

// "#rrggbb" or "#rrggbbaa"; nullopt for anything else.
std::optional<Color> parseColour(std::string_view text);

// `base` with every well-formed field of `document` applied; fields that are
// missing or malformed keep their value from `base`. `folder` is where the
// icon sheet's file is found (relative to the resource directory).
Theme themeFromJson(const nlohmann::json& document, const std::filesystem::path& folder, Theme base);

struct ThemeLoad {
  Theme theme;
  // False when theme.json is missing or broken (the theme is then the
  // defaults) or when the icon sheet it names is not there (no icons).
  bool complete = false;
};

// Warns of a missing or broken file; `debugLog`, when given, is told as well.
ThemeLoad loadThemeFolder(const Files& files, const std::string& name, const std::filesystem::path& folder,
                          std::ostream* debugLog = nullptr);

}  // namespace engine
