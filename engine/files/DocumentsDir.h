#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Where a program's documents live: $XDG_DATA_HOME/FOLDER when XDG_DATA_HOME
// is absolute, else $HOME/.local/share/FOLDER (HOME falling back to the
// password database when unset or not absolute).
std::filesystem::path defaultDocumentsDir(std::string_view folder);

// The same rule over given values; an unset variable is passed as empty.
// Returns an empty path when neither value is an absolute path.
std::filesystem::path documentsDirFrom(std::string_view xdgDataHome, std::string_view home, std::string_view folder);

}  // namespace engine
