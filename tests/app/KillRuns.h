#pragma once
// How many times a kill test kills its children, and how it makes them.
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace testsupport {

// Kills per case: NIMBREL_KILLS=200 for a long run, 20 otherwise. Nothing
// when the variable holds anything but a positive whole number.
inline std::optional<int> killsToRun() {
  const char* text = std::getenv("NIMBREL_KILLS");
  if (text == nullptr) return 20;
  char* end = nullptr;
  const long kills = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || kills < 1 || kills > 1'000'000) return std::nullopt;
  return static_cast<int>(kills);
}

// fork(), with a child that is killed when this process dies, so that none
// outlives a test that failed. Nothing in the child may return into the test:
// no assertions, and _exit only.
inline pid_t forkChildOfThisTest() {
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
  }
  return child;
}

}  // namespace testsupport
