#pragma once
#include <mpv/client.h>

#include <memory>
#include <string>

namespace engine {

// The functions of libmpv that the player calls.
struct MpvFunctions {
  decltype(&mpv_create) create = nullptr;
  decltype(&mpv_set_option_string) setOptionString = nullptr;
  decltype(&mpv_initialize) initialize = nullptr;
  decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
  decltype(&mpv_command) command = nullptr;
  decltype(&mpv_wait_event) waitEvent = nullptr;
  decltype(&mpv_request_log_messages) requestLogMessages = nullptr;
  decltype(&mpv_observe_property) observeProperty = nullptr;
};

class MpvLibrary;

struct MpvLibraryLoad {
  std::unique_ptr<MpvLibrary> library;  // null when it could not be loaded
  std::string error;                    // then why
};

// libmpv, opened at run time rather than linked, so that a launch that plays
// no video loads neither it nor what it needs, and a machine without it runs
// everything but the videos. Every mpv core made through it must be destroyed
// before it is.
class MpvLibrary {
 public:
  // The name the build found libmpv under.
  static const char* defaultName();
  // Opens the library of this name and resolves every function the player
  // calls; the reason when it is not there or is not a libmpv this was built for.
  static MpvLibraryLoad load(const std::string& name);

  const MpvFunctions& functions() const { return functions_; }

 private:
  struct Closer {
    void operator()(void* handle) const;
  };
  using Handle = std::unique_ptr<void, Closer>;
  MpvLibrary(Handle handle, const MpvFunctions& functions) : handle_(std::move(handle)), functions_(functions) {}
  Handle handle_;
  MpvFunctions functions_;
};

}  // namespace engine
