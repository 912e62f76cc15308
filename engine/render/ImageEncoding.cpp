/*
 * Encodes a surface as PNG or JPEG into a string by giving SDL_image a stream whose writes append
 * to that string. encodeWith owns the string and the stream, runs the encoder passed to it, and
 * returns nothing if the stream cannot be made, the encoder reports an error or no bytes came out.
 */
#include "engine/render/ImageEncoding.h"

#include <SDL_image.h>

#include <memory>

namespace engine {
namespace {

// A write-only SDL stream that appends to a string.
Sint64 streamSize(SDL_RWops* stream) {
  return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size());
}

Sint64 streamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
  // The encoders only ask where they are.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return streamSize(stream);
  return SDL_SetError("image encoding: seek in a memory stream");
}

size_t streamRead(SDL_RWops*, void*, size_t, size_t) {
  SDL_SetError("image encoding: read from a write-only stream");
  return 0;
}

size_t streamWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  // SDL expects the number of objects written, not bytes, so `count` is returned.
  static_cast<std::string*>(stream->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
  return count;
}

int streamClose(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

struct StreamCloser {
  void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using StreamPtr = std::unique_ptr<SDL_RWops, StreamCloser>;

StreamPtr streamInto(std::string& bytes) {
  StreamPtr stream(SDL_AllocRW());
  if (!stream) return nullptr;
  stream->size = streamSize;
  stream->seek = streamSeek;
  stream->read = streamRead;
  stream->write = streamWrite;
  stream->close = streamClose;
  stream->type = SDL_RWOPS_UNKNOWN;
  // The stream only points at the string, which must outlive it; encodeWith therefore declares the
  // string first.
  stream->hidden.unknown.data1 = &bytes;
  return stream;
}

template <typename Encode>
std::optional<std::string> encodeWith(Encode encode) {
  std::string bytes;
  StreamPtr stream = streamInto(bytes);
  if (!stream || encode(stream.get()) != 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> encodePng(SDL_Surface* surface) {
  // The 0 tells SDL_image not to close the stream, since StreamPtr does that and a second close
  // would free it twice.
  return encodeWith([surface](SDL_RWops* stream) { return IMG_SavePNG_RW(surface, stream, 0); });
}

std::optional<std::string> encodeJpeg(SDL_Surface* surface, int quality) {
  return encodeWith([surface, quality](SDL_RWops* stream) { return IMG_SaveJPG_RW(surface, stream, 0, quality); });
}

}  // namespace engine
