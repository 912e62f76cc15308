#pragma once
// How many times a kill test kills its children.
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

}  // namespace testsupport
