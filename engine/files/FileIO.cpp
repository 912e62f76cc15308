#include "engine/files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/files/TemporaryFile.h"
#include "engine/files/UniqueFd.h"

namespace engine {
namespace {

// Opens a regular file for reading and never blocks: a FIFO, a device, a
// socket or a folder at the path is refused before anything opens it, and
// O_NONBLOCK with the second look through the descriptor covers a path that
// changes in between (opening a FIFO without a writer would wait for one).
UniqueFd openRegularForReading(const std::filesystem::path& file, struct stat& info) {
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {};
  }
  int fd = -1;
  do {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  UniqueFd owned{fd};
  if (!owned.valid() || ::fstat(owned.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {};
  }
  const int flags = ::fcntl(owned.get(), F_GETFL);
  if (flags < 0 || ::fcntl(owned.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return {};
  }
  return owned;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file a write replaces: the target itself when it is a regular file or
// nothing is there yet, the regular file a link there leads to (so that the
// link stays a link); nullopt for anything else, which a rename would
// replace by a regular file: a device, a FIFO, a socket, a folder, a link
// that leads nowhere or to one of those.
std::optional<std::filesystem::path> replaceableFileAt(const std::filesystem::path& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    return errno == ENOENT ? std::optional{target} : std::nullopt;
  }
  if (S_ISREG(info.st_mode)) {
    return target;
  }
  if (!S_ISLNK(info.st_mode)) {
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::canonical(target, ec);
  if (ec || fileKindAt(resolved) != FileKind::Regular) {
    return std::nullopt;
  }
  return resolved;
}

void syncFolder(const std::filesystem::path& folder) {
  const std::filesystem::path& name = folder.empty() ? std::filesystem::path{"."} : folder;
  UniqueFd fd{::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (fd.valid()) {
    ::fsync(fd.get());
  }
}

}  // namespace

std::optional<OpenedFile> openRegularFile(const std::filesystem::path& file) {
  struct stat info {};
  UniqueFd fd = openRegularForReading(file, info);
  if (!fd.valid()) return std::nullopt;
  return OpenedFile{std::move(fd), static_cast<std::uint64_t>(info.st_size)};
}

FilePtr openRegularFileStream(const std::filesystem::path& file) {
  std::optional<OpenedFile> opened = openRegularFile(file);
  if (!opened) return nullptr;
  FilePtr stream{::fdopen(opened->fd.get(), "rb")};
  if (stream) static_cast<void>(opened->fd.release());
  return stream;
}

FilePtr createRegularFileStream(const std::filesystem::path& file) {
  int fd = -1;
  do {
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  } while (fd < 0 && errno == EINTR);
  UniqueFd owned{fd};
  struct stat info {};
  // Emptied only once it is known to be a regular file.
  if (!owned.valid() || ::fstat(owned.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      ::ftruncate(owned.get(), 0) != 0) {
    return nullptr;
  }
  const int flags = ::fcntl(owned.get(), F_GETFL);
  if (flags < 0 || ::fcntl(owned.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
  FilePtr stream{::fdopen(owned.get(), "wb")};
  if (stream) static_cast<void>(owned.release());
  return stream;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  return readWholeFile(file, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
  struct stat info {};
  const UniqueFd fd = openRegularForReading(file, info);
  if (!fd.valid() || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (count == 0) {
      return content;
    }
    if (static_cast<std::size_t>(count) > maxBytes - content.size()) {
      return std::nullopt;  // it grew past the limit while being read
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, const AtomicWriteHooks& hooks,
                     AfterAPowerCut afterAPowerCut) {
  if (!path.has_filename()) {
    return false;
  }
  const std::optional<std::filesystem::path> replaceable = replaceableFileAt(path);
  if (!replaceable) {
    return false;
  }
  const std::filesystem::path& target = *replaceable;
  removeLeftPartials(target);
  TemporaryFile temporary{target};
  if (!temporary.valid()) {
    return false;
  }

  // mkostemp creates the file private (0600); a replaced file keeps the
  // permissions it had.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(temporary.fd(), old.st_mode & 07777);
  }

  if (!writeAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0 || !temporary.closeForWriting()) {
    return false;
  }
  if (hooks.beforeRename) {
    hooks.beforeRename();
  }
  if (!temporary.renameOnto(target)) {
    return false;
  }
  // The new content is in place once rename() returns; syncing the folder
  // only makes the new name survive a power cut, so its failure is not
  // reported as a failed write.
  if (afterAPowerCut == AfterAPowerCut::NewNameStays) {
    syncFolder(target.parent_path());
  }
  return true;
}

bool readExactlyAt(int fd, std::uint64_t offset, unsigned char* out, std::size_t length) {
  while (length > 0) {
    const ssize_t got = ::pread(fd, out, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

bool deleteFile(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) == 0) {
    return true;
  }
  return errno == ENOENT || errno == ENOTDIR;
}

bool fileExists(const std::filesystem::path& file) {
  struct stat info {};
  return openRegularForReading(file, info).valid();
}

FileKind fileKindAt(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
  }
  return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

}  // namespace engine
