/*
 * Wraps a regular file's stdio stream in an SDL stream that owns it.
 */
#include "engine/files/RegularFileRw.h"

#include <SDL.h>

#include "engine/files/FileIO.h"

namespace engine {

void RwCloser::operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }

RwPtr openRegularFileRw(const std::filesystem::path& file) {
  FilePtr stream = openRegularFileStream(file);
  if (!stream) return nullptr;
  RwPtr rw{SDL_RWFromFP(stream.get(), SDL_TRUE)};
  // Closing rw now closes the file too; had wrapping failed, stream would still close it.
  if (rw) static_cast<void>(stream.release());
  return rw;
}

}  // namespace engine
