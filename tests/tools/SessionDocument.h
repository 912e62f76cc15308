#pragma once
// A session file read by structure only, as the app's loader reads it: the
// root's children are the positions, a position's children its string rows.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sessioncheck {

inline constexpr int kColumns = 7;

struct Row {
  std::array<std::optional<std::string>, kColumns> codes;   // col1..col7, nothing when the attribute is missing
  std::array<std::optional<std::string>, kColumns> labels;  // g1..g7
};

struct DocumentPosition {
  std::optional<std::string> necklocation;
  std::optional<std::string> title;
  std::optional<std::string> musicfile;
  std::vector<Row> rows;
};

struct Document {
  std::optional<std::string> title;
  std::optional<std::string> appId;
  std::vector<DocumentPosition> positions;
};

// Nothing when the file is missing or no well-formed XML.
std::optional<Document> readDocument(const std::filesystem::path& file);

}  // namespace sessioncheck
