#pragma once
// Runs a piece of a test in a forked child that an alarm ends if it blocks,
// so that a test of something that must never wait fails instead of hanging.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

namespace testsupport {

// The child's exit status (what `body` returns), or nullopt when the child
// did not exit by itself: it was still blocked after `seconds`, or crashed.
inline std::optional<int> exitStatusInChild(const std::function<int()>& body, unsigned seconds = 30) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(body());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
