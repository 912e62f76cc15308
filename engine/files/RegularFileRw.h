#pragma once

#include <filesystem>
#include <memory>

struct SDL_RWops;

namespace engine {

struct RwCloser {
  void operator()(SDL_RWops* rw) const;
};
using RwPtr = std::unique_ptr<SDL_RWops, RwCloser>;

// An SDL stream over a regular file opened for reading as openRegularFile
// opens it (never blocking, nothing but a regular file); null for anything
// else. A loader that takes the stream over (freesrc) gets it by release().
RwPtr openRegularFileRw(const std::filesystem::path& file);

}  // namespace engine
