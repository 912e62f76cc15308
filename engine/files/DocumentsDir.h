#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the documents folder is looked up: the environment, and the home
// folder of the account in the password database. Tests hand in their own.
struct DocumentsLookup {
  std::function<std::string(const char* name)> environment;  // empty when unset
  std::function<std::string()> accountHome;                  // empty when the account has no entry
};

// The process's own environment and password database.
DocumentsLookup systemDocumentsLookup();

// Where a program's documents live: $XDG_DATA_HOME/FOLDER when XDG_DATA_HOME
// is absolute, else $HOME/.local/share/FOLDER (HOME falling back to the
// password database when unset or not absolute). Nullopt when none of them
// gives an absolute folder: the caller must not fall back to the current
// folder.
std::optional<std::filesystem::path> defaultDocumentsDir(std::string_view folder,
                                                         const DocumentsLookup& lookup = systemDocumentsLookup());

// The same rule over given values; an unset variable is passed as empty.
// Nullopt when neither value is an absolute path.
std::optional<std::filesystem::path> documentsDirFrom(std::string_view xdgDataHome, std::string_view home,
                                                      std::string_view folder);

}  // namespace engine
