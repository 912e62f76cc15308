#pragma once
// Makes things at a path that are not regular files, and the table of them
// that tests put in place of a file the app reads: each must be refused at
// once, as a file that is not there.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/files/UniqueFd.h"

namespace testsupport::oddfiles {

// Nobody writes into it: whoever opens it for reading waits for a writer.
inline void makeFifo(const std::filesystem::path& at) {
  ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at << ": " << std::strerror(errno);
}

// A Unix socket, like a device node not a thing to replace, and one a test
// may make unprivileged.
inline void makeSocket(const std::filesystem::path& at) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(at.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, at.c_str());
  const engine::UniqueFd fd{::socket(AF_UNIX, SOCK_STREAM, 0)};
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << at << ": " << std::strerror(errno);
}

inline void makeLinkToFifo(const std::filesystem::path& at) {
  makeFifo(at.string() + ".fifo");
  std::filesystem::create_symlink(at.filename().string() + ".fifo", at);
}

inline void makeFolder(const std::filesystem::path& at) { std::filesystem::create_directory(at); }

// A device that never ends: whoever reads it whole never stops.
inline void makeLinkToDevice(const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }

inline void makeDanglingLink(const std::filesystem::path& at) {
  std::filesystem::create_symlink(at.filename().string() + ".gone", at);
}

struct OddFile {
  const char* label;
  void (*make)(const std::filesystem::path& at);
};

inline void PrintTo(const OddFile& c, std::ostream* out) { *out << c.label; }

// What may stand where the app expects a file it reads.
inline constexpr std::array<OddFile, 5> kInPlaceOfAFile{{{"Fifo", makeFifo},
                                                         {"Folder", makeFolder},
                                                         {"LinkToDevice", makeLinkToDevice},
                                                         {"DanglingLink", makeDanglingLink},
                                                         {"LinkToFifo", makeLinkToFifo}}};

}  // namespace testsupport::oddfiles
