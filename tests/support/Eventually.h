#pragma once
// Waiting in real time on what another thread does, as a device's does.
#include <chrono>
#include <thread>

namespace testsupport {

// Waits until `done` holds; false after a generous while.
template <typename Done>
bool eventually(Done done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testsupport
