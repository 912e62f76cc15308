#include "engine/input/KeyDispatcher.h"

#include <algorithm>

namespace engine {

KeyListener KeyDispatcher::add(KeyHandler handler) {
  auto listener = std::make_shared<KeyHandler>(std::move(handler));
  std::erase_if(chain_, [](const auto& weak) { return weak.expired(); });
  chain_.push_back(listener);
  return listener;
}

bool KeyDispatcher::dispatch(Key key) {
  if (blocked_) return false;
  // A handler may add or drop listeners: walk a copy, holding each one alive while it runs.
  const auto chain = chain_;
  for (const auto& weak : chain) {
    if (auto handler = weak.lock(); handler && *handler && (*handler)(key)) return true;
  }
  return false;
}

}  // namespace engine
