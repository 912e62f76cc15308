/*
 * Turns a session file into plain structs, keeping attribute values as unchecked text so that the
 * tests can judge them. readDocument walks two levels below the root, and attributeOf keeps a
 * missing attribute apart from an empty one.
 */
#include "tools/SessionDocument.h"

#include <pugixml.hpp>

namespace sessioncheck {

namespace {

std::optional<std::string> attributeOf(const pugi::xml_node& node, const std::string& name) {
  const pugi::xml_attribute a = node.attribute(name.c_str());
  if (!a) return std::nullopt;
  return std::string(a.value());
}

}  // namespace

std::optional<Document> readDocument(const std::filesystem::path& file) {
  pugi::xml_document xml;
  if (!xml.load_file(file.c_str())) return std::nullopt;
  const pugi::xml_node root = xml.document_element();
  Document document{attributeOf(root, "title"), attributeOf(root, "AppID"), {}};
  for (const pugi::xml_node& p : root.children()) {
    // Comments and text between the elements are nodes too; counting them would add positions that
    // do not exist.
    if (p.type() != pugi::node_element) continue;
    DocumentPosition position{attributeOf(p, "necklocation"), attributeOf(p, "title"), attributeOf(p, "musicfile"), {}};
    for (const pugi::xml_node& r : p.children()) {
      if (r.type() != pugi::node_element) continue;
      Row row;
      for (int k = 0; k < kColumns; ++k) {
        // Attribute names count from 1 and the array from 0, so col1 goes to index 0.
        row.codes[static_cast<std::size_t>(k)] = attributeOf(r, "col" + std::to_string(k + 1));
        row.labels[static_cast<std::size_t>(k)] = attributeOf(r, "g" + std::to_string(k + 1));
      }
      position.rows.push_back(std::move(row));
    }
    document.positions.push_back(std::move(position));
  }
  return document;
}

}  // namespace sessioncheck
