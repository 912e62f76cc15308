#pragma once
#include "engine/display/Group.h"

namespace engine {

// A screen. The manager gives it a view group that lives until the scene is
// purged or removed; the scene builds into it in create (or enter) and
// releases everything it started in exit or destroy.
class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create(Group& view) { (void)view; }
  virtual void enter(Group& view) { (void)view; }
  virtual void exit(Group& view) { (void)view; }
  virtual void destroy(Group& view) { (void)view; }
};

enum class TransitionEffect { None, SlideFromRight, SlideFromLeft };

struct Transition {
  TransitionEffect effect = TransitionEffect::None;
  double durationMs = 0;

  static Transition none() { return {}; }
  static Transition slideFromRight(double ms) { return {TransitionEffect::SlideFromRight, ms}; }
  static Transition slideFromLeft(double ms) { return {TransitionEffect::SlideFromLeft, ms}; }
};

}  // namespace engine
