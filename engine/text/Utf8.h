#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::utf8 {

// Decodes the code point starting at `pos` and moves `pos` past it. Malformed
// bytes decode one at a time as U+FFFD.
std::uint32_t next(std::string_view text, std::size_t& pos);

std::size_t countCodePoints(std::string_view text);

bool isAscii(std::string_view text);

// The start of `text` holding at most maxCodePoints code points as `next`
// counts them, so that a cut never falls inside a character.
std::string_view firstCodePoints(std::string_view text, std::size_t maxCodePoints);

}  // namespace engine::utf8
