/*
 * Maps keys to names and back through one switch, so both directions agree; parsing matches the
 * exact spelling, case included.
 */
#include "engine/input/Key.h"

namespace engine {

const char* keyName(Key key) {
  switch (key) {
    case Key::Escape: return "Escape";
    case Key::Back: return "Back";
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Space: return "Space";
    case Key::F11: return "F11";
  }
  return "unknown";
}

std::optional<Key> parseKey(std::string_view name) {
  // A key left out here would have a name but never parse.
  for (Key key : {Key::Escape, Key::Back, Key::Left, Key::Right, Key::Space, Key::F11}) {
    if (name == keyName(key)) return key;
  }
  return std::nullopt;
}

}  // namespace engine
