#pragma once
#include <optional>
#include <string_view>

namespace engine {

// The keys the app listens to. Back is a phone's back button.
enum class Key { Escape, Back, Left, Right, Space, F11 };

// The name scripts use: "Escape", "Back", "Left", "Right", "Space", "F11".
const char* keyName(Key key);
std::optional<Key> parseKey(std::string_view name);

}  // namespace engine
