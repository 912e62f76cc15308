#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Where the user's documents live: $XDG_DATA_HOME/nimbrel when XDG_DATA_HOME
// is absolute, else $HOME/.local/share/nimbrel (HOME falling back to the
// password database when unset or not absolute).
std::filesystem::path defaultDocumentsDir();

// The same rule over given values; an unset variable is passed as empty.
// Returns an empty path when neither value is an absolute path.
std::filesystem::path documentsDirFrom(std::string_view xdgDataHome, std::string_view home);

}  // namespace engine
