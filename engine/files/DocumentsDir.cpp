/*
 * Finds the documents folder in two steps: the lookup's callbacks supply raw values, and
 * documentsDirFrom applies the path rule to them without creating anything.
 */
#include "engine/files/DocumentsDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {
namespace {

bool isAbsolute(std::string_view value) { return !value.empty() && std::filesystem::path{value}.is_absolute(); }

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string{value} : std::string{};
}

std::string homeFromPasswordDatabase() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the fallback size.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error: the call returns 0 and leaves found null. pw_dir points
  // into buffer, so the return below copies it before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

DocumentsLookup systemDocumentsLookup() { return {environment, homeFromPasswordDatabase}; }

std::optional<std::filesystem::path> documentsDirFrom(std::string_view xdgDataHome, std::string_view home,
                                                      std::string_view folder) {
  if (isAbsolute(xdgDataHome)) {
    return std::filesystem::path{xdgDataHome} / folder;
  }
  if (isAbsolute(home)) {
    return std::filesystem::path{home} / ".local" / "share" / folder;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> defaultDocumentsDir(std::string_view folder, const DocumentsLookup& lookup) {
  const std::string xdgDataHome = lookup.environment("XDG_DATA_HOME");
  const std::string home = lookup.environment("HOME");
  // The account is looked up only when neither variable is absolute; a relative HOME such as
  // "home/u" counts as unset.
  if (isAbsolute(xdgDataHome) || isAbsolute(home)) {
    return documentsDirFrom(xdgDataHome, home, folder);
  }
  return documentsDirFrom({}, lookup.accountHome(), folder);
}

}  // namespace engine
