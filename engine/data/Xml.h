#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Deeper documents are refused so that building and walking the tree cannot
// run out of stack.
inline constexpr int kMaxXmlDepth = 256;

// One element of an XML document as plain values: attributes in document
// order with entities decoded, child elements in document order. Text,
// comments and processing instructions are not kept.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;

  // The value of the first attribute with this name.
  [[nodiscard]] std::optional<std::string_view> attribute(std::string_view attributeName) const;
};

// The first top-level element of a UTF-8 document; nullopt when the document
// is malformed, has no element, holds a NUL byte or nests deeper than
// kMaxXmlDepth.
std::optional<XmlElement> parseXml(std::string_view text);

// Nothing also for a file of more than maxBytes, which is not read.
std::optional<XmlElement> loadXmlFile(const std::filesystem::path& file,
                                      std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace engine
