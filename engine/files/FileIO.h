#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files/UniqueFd.h"

namespace engine {

// A regular file open for reading, and its size when it was opened.
struct OpenedFile {
  UniqueFd fd;
  std::uint64_t size = 0;
};

// Opens a file for reading without ever blocking, and only a regular file:
// a FIFO, a device, a socket or a folder is refused (nullopt, as for a file
// that is not there), whether it stands at the path or a link there leads to
// it. Links are followed, since shipped resources may be links into other
// packages. What is read comes from the descriptor that was checked, so the
// path cannot change in between; it blocks again for reading and closes on
// exec.
std::optional<OpenedFile> openRegularFile(const std::filesystem::path& file);

// Reads exactly `length` bytes at `offset` of an open file, through reads
// cut short or interrupted; false when the file ends first or a read fails.
bool readExactlyAt(int fd, std::uint64_t offset, unsigned char* out, std::size_t length);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The same as a stdio stream, for the libraries that read one; null when the
// file is refused.
FilePtr openRegularFileStream(const std::filesystem::path& file);

// A stdio stream that writes a regular file from its start: the file is
// made, or the regular file there (or that a link there leads to) emptied.
// Null, without blocking and without touching it, for anything else at the
// path: a FIFO, a device, a socket, a folder. For a file written as it goes
// (a recording); a file that must never be seen half written goes through
// writeFileAtomic.
FilePtr createRegularFileStream(const std::filesystem::path& file);

// The whole content of a regular file, bytes as they are; nullopt when it
// cannot be opened or read, or is no regular file (a FIFO, a device, a
// folder), which it refuses without blocking.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// The same, and nullopt for a file of more than maxBytes, which is refused
// by its size before anything is read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes);

struct AtomicWriteHooks {
  // Called once the new bytes are durable in the temporary file and before
  // it is renamed over the target.
  std::function<void()> beforeRename;
};

// Replaces target with bytes so that, even if the process dies midway, the
// target holds either its old content or the new one, never a mix. On
// failure the target is left untouched and no temporary file remains. The
// new bytes go first to "<target>.partial-XXXXXX" beside it; a write also
// removes such files that a process killed in mid-write left behind, but not
// those that other live processes are writing. False whenever the new bytes
// did not reach the target, so no lost save reads as a success.
// Only a regular file is replaced: a target that is anything else (a device,
// a FIFO, a socket, a folder) is refused. A symbolic link is followed when it
// leads to a regular file, which is then replaced beside itself while the
// link stays; a link that leads nowhere or to anything else is refused.
// What a power cut soon after a write may undo. The new bytes are durable
// before the rename in either case; NewNameStays also syncs the folder so
// that the rename is too. With NewNameMayBeLost a power cut may leave the
// target as it was before the write (never a mix), which suits a file that is
// written again whenever it is missing, and saves a sync.
enum class AfterAPowerCut { NewNameStays, NewNameMayBeLost };

bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes, const AtomicWriteHooks& hooks = {},
                     AfterAPowerCut afterAPowerCut = AfterAPowerCut::NewNameStays);

// True when no file is left at the path, including when there was none.
bool deleteFile(const std::filesystem::path& file);

// True for a regular file that can be opened for reading; never blocks.
bool fileExists(const std::filesystem::path& file);

enum class FileKind { Missing, Regular, Other };

// What is at the path, links followed, found without opening it. Other is
// anything that is not a regular file (a FIFO, a device, a socket, a folder)
// and a path that cannot be looked at.
FileKind fileKindAt(const std::filesystem::path& file);

}  // namespace engine
