/*
 * Ties a loaded stream's id to the session that owns it, so that dropping the handle releases the
 * stream there. The session is held weakly, so a handle that outlives it only clears its own
 * fields.
 */
#include "engine/audio/AudioStream.h"

#include <utility>

#include "engine/audio/AudioSession.h"

namespace engine {

AudioStream::AudioStream(std::weak_ptr<AudioSession> session, int id, std::filesystem::path file)
    : session_(std::move(session)), id_(id), file_(std::move(file)) {}

AudioStream::AudioStream(AudioStream&& other) noexcept
    : session_(std::move(other.session_)), id_(std::exchange(other.id_, 0)), file_(std::move(other.file_)) {
  other.session_.reset();
  other.file_.clear();
}

AudioStream& AudioStream::operator=(AudioStream&& other) noexcept {
  if (this != &other) {
    // The stream held until now is released before its id is overwritten, or nothing could name it
    // any more.
    reset();
    session_ = std::move(other.session_);
    id_ = std::exchange(other.id_, 0);
    file_ = std::move(other.file_);
    other.session_.reset();
    other.file_.clear();
  }
  return *this;
}

AudioStream::~AudioStream() { reset(); }

void AudioStream::reset() {
  if (const auto session = session_.lock()) {
    session->release(id_);
  }
  session_.reset();
  id_ = 0;
  file_.clear();
}

}  // namespace engine
