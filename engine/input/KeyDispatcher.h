#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/Key.h"

namespace engine {

// True when the handler took the key: no later handler hears it.
using KeyHandler = std::function<bool(Key)>;
// A handler stays in the chain for as long as its listener lives.
using KeyListener = std::shared_ptr<KeyHandler>;

// Delivers key presses along a chain of handlers, asked in the order they
// were added, until one takes the key.
class KeyDispatcher {
 public:
  [[nodiscard]] KeyListener add(KeyHandler handler);
  // False when no handler took the key, or while blocked.
  bool dispatch(Key key);

  // While blocked (a scene transition runs), keys are ignored.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  bool isBlocked() const { return blocked_; }

 private:
  std::vector<std::weak_ptr<KeyHandler>> chain_;
  bool blocked_ = false;
};

}  // namespace engine
