/*
 * Walks UTF-8 text one code point at a time. Counting and cutting both step with next(), so they
 * agree on where characters end, even in malformed text.
 */
#include "engine/text/Utf8.h"

namespace engine::utf8 {

namespace {
constexpr std::uint32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

std::uint32_t next(std::string_view text, std::size_t& pos) {
  // The caller must keep pos below text.size(); it is not checked here.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  if (lead >= 0xC0 && lead < 0xE0) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    cp = lead & 0x07;
  }
  // Covers a stray continuation byte, a lead of 0xF8 or above, and a sequence cut off by the end.
  // Skipping one byte lets decoding pick up again at the next.
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!isContinuation(byte)) {
      ++pos;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 99 AF gives 0x2, 0x99, then 0x266F, the sharp sign.
    cp = (cp << 6) | (byte & 0x3F);
  }
  pos += length;
  return cp;
}

std::size_t countCodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    next(text, pos);
    ++count;
  }
  return count;
}

std::string_view firstCodePoints(std::string_view text, std::size_t maxCodePoints) {
  std::size_t pos = 0;
  for (std::size_t count = 0; count < maxCodePoints && pos < text.size(); ++count) next(text, pos);
  return text.substr(0, pos);
}

bool isAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace engine::utf8
