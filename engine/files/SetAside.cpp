#include "engine/files/SetAside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace engine {

namespace {

constexpr int kMaxTries = 10000;

enum class Claim { Done, Taken, Failed };

// Gives the file the new name only when no file has it: a hard link fails on
// a name that is taken, where rename would replace what is there.
Claim claim(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return Claim::Done;
  }
  if (errno == EEXIST) return Claim::Taken;
  // A file system without hard links: look first, then rename.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return Claim::Taken;
  if (errno != ENOENT) return Claim::Failed;
  return std::rename(from.c_str(), to.c_str()) == 0 ? Claim::Done : Claim::Failed;
}

}  // namespace

std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& file, std::string_view tag) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  for (int n = 1; n <= kMaxTries; ++n) {
    std::filesystem::path aside = file;
    aside += "." + std::string(tag) + "-" + std::to_string(n);
    switch (claim(file, aside)) {
      case Claim::Done: return aside;
      case Claim::Taken: continue;
      case Claim::Failed: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace engine
