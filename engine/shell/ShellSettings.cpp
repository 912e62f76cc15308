/*
 * Finds the resource tree from the binary's own folder and fills in the engine options common to
 * both shells.
 */
#include <SDL.h>

#include "engine/shell/Shell.h"

namespace engine {

std::vector<std::filesystem::path> resourceDirCandidates(const std::filesystem::path& binaryDir,
                                                         const std::string& installedResources) {
  // Normalised by text alone, without touching the disk: /opt/app/bin gives /opt/app/resources.
  std::vector<std::filesystem::path> candidates{(binaryDir / ".." / "resources").lexically_normal()};
  if (!installedResources.empty()) candidates.push_back((binaryDir / installedResources).lexically_normal());
  return candidates;
}

std::optional<std::filesystem::path> findResourceDir(const std::vector<std::filesystem::path>& candidates) {
  for (const auto& candidate : candidates) {
    std::error_code ignored;
    // With an error code, a candidate that is missing or cannot be examined is passed over instead
    // of throwing.
    if (std::filesystem::is_directory(candidate, ignored)) return candidate;
  }
  return std::nullopt;
}

std::filesystem::path binaryDir() {
  std::filesystem::path dir;
  // SDL allocates this string and the caller must free it; on null the folder stays empty.
  if (char* path = SDL_GetBasePath()) {
    dir = path;
    SDL_free(path);
  }
  return dir;
}

EngineOptions engineOptionsFor(const ShellSettings& settings, bool headless) {
  EngineOptions options;
  options.resourceDir = settings.resourceDir;
  options.documentsDir = settings.documentsDir;
  options.headless = headless;
  return options;
}

}  // namespace engine
