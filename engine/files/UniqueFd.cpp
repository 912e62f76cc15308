#include "engine/files/UniqueFd.h"

#include <unistd.h>

#include <utility>

namespace engine {

UniqueFd::UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UniqueFd::~UniqueFd() { close(); }

int UniqueFd::release() { return std::exchange(fd_, -1); }

bool UniqueFd::close() {
  if (fd_ < 0) {
    return true;
  }
  // Linux releases the descriptor even when close() fails with EINTR, so it
  // must not be retried.
  const int result = ::close(std::exchange(fd_, -1));
  return result == 0;
}

}  // namespace engine
