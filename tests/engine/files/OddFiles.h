#pragma once
// Makes things at a path that are not regular files.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/files/UniqueFd.h"

namespace engine::oddfiles {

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
  const UniqueFd fd{::socket(AF_UNIX, SOCK_STREAM, 0)};
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
      << at << ": " << std::strerror(errno);
}

inline void makeLinkToFifo(const std::filesystem::path& at) {
  makeFifo(at.string() + ".fifo");
  std::filesystem::create_symlink(at.filename().string() + ".fifo", at);
}

}  // namespace engine::oddfiles
