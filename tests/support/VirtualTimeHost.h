#pragma once
// A script host for tests that run scripts on an engine of their own: waits
// advance its virtual time and screenshots are not taken.
#include <filesystem>

#include "engine/script/ScriptRunner.h"

namespace testsupport {

class VirtualTimeHost : public engine::ScriptHost {
 public:
  explicit VirtualTimeHost(engine::Engine& engine) : engine_(engine) {}
  engine::Engine& engine() override { return engine_; }
  void wait(double ms) override { engine_.scheduler().advanceBy(ms); }
  bool screenshot(const std::filesystem::path&) override { return false; }

 private:
  engine::Engine& engine_;
};

}  // namespace testsupport
