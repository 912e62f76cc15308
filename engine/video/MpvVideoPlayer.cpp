#include "engine/video/MpvVideoPlayer.h"

#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "engine/files/FileIO.h"
#include "engine/video/MpvOutput.h"

namespace engine {

MpvVideoPlayer::MpvVideoPlayer(Scheduler& scheduler, std::string_view windowSystem, std::string libraryName)
    : scheduler_(scheduler), outputs_(mpvOutputsFor(windowSystem)), libraryName_(std::move(libraryName)) {}

MpvVideoPlayer::~MpvVideoPlayer() {
  poller_.reset();
  mpv_.reset();
}

void MpvVideoPlayer::play(const std::filesystem::path& file, std::function<void()> onEnded) {
  close();
  onEnded_ = std::move(onEnded);
  file_ = file.string();
  nextOutput_ = 0;
  if (outputs_.empty()) {
    report("no window system to show it on");
    endSoon();
    return;
  }
  // mpv reads the descriptor opened here: given the path it would open a
  // FIFO itself and wait on it for ever, and the app with it when it closes.
  std::optional<OpenedFile> opened = openRegularFile(file);
  if (!opened) {
    report("no regular file that can be read");
    endSoon();
    return;
  }
  fileFd_ = std::move(opened->fd);
  url_ = "fd://" + std::to_string(fileFd_.get());
  title_ = file.filename().string();
  if (!loadLibrary()) {
    report("libmpv could not be loaded: " + library_.error);
    endSoon();
    return;
  }
  if (!startNextOutput()) {
    report(lastError_.empty() ? "mpv cannot open it" : lastError_);
    endSoon();
  }
}

// Loads libmpv on the first call; false, then and ever after, when it cannot be.
bool MpvVideoPlayer::loadLibrary() {
  if (!std::exchange(loadTried_, true)) library_ = MpvLibrary::load(libraryName_);
  return library_.library != nullptr;
}

// Starts mpv on the next output that starts at all; false when none is left.
bool MpvVideoPlayer::startNextOutput() {
  while (nextOutput_ < outputs_.size()) {
    const MpvOutput& output = outputs_[nextOutput_++];
    shown_ = false;
    const bool gpu = output.vo == "gpu";
    // Options of another output are left at mpv's defaults.
    const MpvFunctions& mpv = library_.library->functions();
    mpv_ = startMpv(mpv, {{"vo", output.vo.c_str()},
                          {"gpu-context", gpu ? output.gpuContext.c_str() : "auto"},
                          {"gpu-sw", output.software ? "yes" : "no"},
                          {"fullscreen", "yes"},
                          {"osc", "yes"},
                          {"input-default-bindings", "yes"},
                          {"input-vo-keyboard", "yes"},
                          {"keep-open", "no"},
                          {"terminal", "no"},
                          {"config", "no"},
                          {"force-media-title", title_.c_str()}});
    const char* command[] = {"loadfile", url_.c_str(), nullptr};
    // A core tried before may have read some of the file.
    if (mpv_ && ::lseek(fileFd_.get(), 0, SEEK_SET) == 0 && mpv.requestLogMessages(mpv_.get(), "error") >= 0 &&
        mpv.observeProperty(mpv_.get(), 0, "vo-configured", MPV_FORMAT_FLAG) >= 0 &&
        mpv.command(mpv_.get(), command) >= 0) {
      poller_ = ScopedFrameListener(scheduler_, [this](const FrameEvent&) { poll(); });
      return true;
    }
    mpv_.reset();
  }
  return false;
}

void MpvVideoPlayer::poll() {
  while (mpv_) {
    const mpv_event* event = library_.library->functions().waitEvent(mpv_.get(), 0);
    switch (event->event_id) {
      case MPV_EVENT_NONE: return;
      case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event->data);
        lastError_ = std::string(message->prefix) + ": " + message->text;
        while (!lastError_.empty() && lastError_.back() == '\n') lastError_.pop_back();
        break;
      }
      case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event->data);
        if (property->format == MPV_FORMAT_FLAG && std::strcmp(property->name, "vo-configured") == 0 &&
            *static_cast<const int*>(property->data) != 0) {
          shown_ = true;
        }
        break;
      }
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        // An output that cannot start ends the file with a generic error; a
        // file that cannot be read says so and is not tried again.
        ended(end->reason == MPV_END_FILE_REASON_ERROR &&
              (end->error == MPV_ERROR_VO_INIT_FAILED || end->error == MPV_ERROR_GENERIC));
        return;
      }
      case MPV_EVENT_SHUTDOWN:
      default: break;
    }
  }
}

// mpv is done with the file: the end, or the next output's turn when this
// one could not show a picture.
void MpvVideoPlayer::ended(bool outputFailed) {
  poller_.reset();
  mpv_.reset();
  if (outputFailed && !shown_ && startNextOutput()) return;
  if (!shown_) report(lastError_.empty() ? "no picture could be shown" : lastError_);
  endSoon();
}

void MpvVideoPlayer::finish() {
  poller_.reset();
  mpv_.reset();
  endSoon();
}

void MpvVideoPlayer::endSoon() {
  lastError_.clear();
  fileFd_ = UniqueFd{};  // no core reads it any more
  auto ended = std::exchange(onEnded_, nullptr);
  if (ended) scheduler_.after(0, ended);
}

void MpvVideoPlayer::report(const std::string& why) {
  if (debugLog_) *debugLog_ << "videos: cannot show " << file_ << ": " << why << "\n";
}

void MpvVideoPlayer::close() {
  if (mpv_) finish();
}

}  // namespace engine
