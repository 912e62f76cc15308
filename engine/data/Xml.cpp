/*
 * Reads XML into a tree of plain XmlElement values by way of pugixml. parseXml parses the text
 * into a temporary document, and convert copies the root element and its descendants out of it, so
 * the result doesn't depend on that document.
 */
#include "engine/data/Xml.h"

#include <pugixml.hpp>

#include "engine/files/FileIO.h"

namespace engine {
namespace {

// depth is the number of elements from the top-level one down to this one.
std::optional<XmlElement> convert(const pugi::xml_node& node, int depth) {
  // The root counts as 1, so 256 levels pass and a 257th is refused before going deeper.
  if (depth > kMaxXmlDepth) {
    return std::nullopt;
  }
  XmlElement element;
  element.name = node.name();
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    element.attributes.emplace_back(attribute.name(), attribute.value());
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) {
      continue;
    }
    auto converted = convert(child, depth + 1);
    // One branch that is too deep discards the whole tree, so callers never get a truncated one.
    if (!converted) {
      return std::nullopt;
    }
    element.children.push_back(std::move(*converted));
  }
  return element;
}

}  // namespace

// The view points into this element's own string, so it must not outlive the element or a change
// to its attributes.
std::optional<std::string_view> XmlElement::attribute(std::string_view attributeName) const {
  for (const auto& [key, value] : attributes) {
    if (key == attributeName) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<XmlElement> parseXml(std::string_view text) {
  // pugixml stops at a NUL byte and would accept "<a/>\0garbage"; XML
  // text never holds one.
  if (text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (result.status != pugi::status_ok) {
    return std::nullopt;
  }
  const pugi::xml_node root = document.document_element();
  if (!root) {
    return std::nullopt;
  }
  return convert(root, 1);
}

std::optional<XmlElement> loadXmlFile(const std::filesystem::path& file, std::size_t maxBytes) {
  const auto text = readWholeFile(file, maxBytes);
  if (!text) {
    return std::nullopt;
  }
  return parseXml(*text);
}

}  // namespace engine
