#pragma once
// Tweens move display properties towards target values over time, driven by
// the engine's frames. A handle is weak: registries may hold handles to tweens
// that have finished; every operation on those does nothing.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/Easing.h"

namespace engine {

struct TweenTargets {
  std::optional<double> x, y, rotation, xScale, yScale, alpha;
};

struct TweenSpec {
  TweenTargets to;
  double durationMs = 500;
  double delayMs = 0;
  Easing easing = Easing::Linear;
  std::function<void()> onComplete;
};

namespace detail {
struct TweenRecord;
}

class TweenHandle {
 public:
  TweenHandle() = default;
  // Stops the tween where it is; onComplete does not run.
  bool cancel();
  void pause();
  void resume();
  bool isActive() const;  // neither finished nor cancelled
  bool isPaused() const;

 private:
  friend class Tweens;
  explicit TweenHandle(std::weak_ptr<detail::TweenRecord> r) : record_(std::move(r)) {}
  std::weak_ptr<detail::TweenRecord> record_;
};

class Tweens {
 public:
  explicit Tweens(Scheduler& scheduler);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The tween holds its target weakly: when the object is gone, the tween ends.
  TweenHandle to(const DisplayPtr& target, TweenSpec spec);
  std::size_t activeCount() const;

 private:
  void step(Micros now);
  Scheduler& scheduler_;
  std::vector<std::shared_ptr<detail::TweenRecord>> tweens_;
  ScopedFrameListener ticker_;
};

}  // namespace engine
