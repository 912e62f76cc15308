#pragma once

namespace engine {

// Keeps SDL_ttf initialised while it lives. SDL_ttf counts TTF_Init calls, so
// any number of sessions may overlap; the library shuts down with the last.
class TtfSession {
 public:
  TtfSession();
  ~TtfSession();
  TtfSession(const TtfSession&) = delete;
  TtfSession& operator=(const TtfSession&) = delete;

  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace engine
