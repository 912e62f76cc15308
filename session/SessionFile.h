#pragma once
// A lesson's session file: its neck positions and, for each position, which
// cells of seven fret columns hold a note, of which kind, with which label.
// Only the structure counts, never element names or text: the root's
// children are the positions in order, a position's children its string rows.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Xml.h"
#include "engine/files/Files.h"

namespace nimbrel {

inline constexpr int kFretColumns = 7;

struct StringRow {
  std::array<std::string, kFretColumns> codes;   // col1..col7: "N", "B", "O", "R", anything else is no note
  std::array<std::string, kFretColumns> labels;  // g1..g7: interval labels, "" for none
};

struct SessionPosition {
  std::string necklocation;  // fret of column 1 as written; "" reads as 0
  std::string title;
  std::optional<std::string> musicfile;
  std::vector<StringRow> rows;
};

// Texts of a session file (titles, fret numbers, interval labels) are cut to
// this many characters when read: no line on screen shows more, and longer
// ones would only cost layout time and memory.
inline constexpr std::size_t kMaxSessionTextLength = 256;

struct SessionFile {
  std::string title;
  std::vector<SessionPosition> positions;
};

// A lesson identifier as the catalogue writes it: 36 characters, lower-case
// hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by hyphens.
bool isLessonIdentifier(std::string_view text);

// Where the session file of a lesson lives: "sessions/" + name among the
// resources for the type "System", the documents directory otherwise.
// Nothing when the name is not an identifier followed by ".xml", so no value
// can lead outside those folders.
std::optional<std::filesystem::path> sessionFilePath(const engine::Files& files, const std::string& fileName,
                                                     const std::string& lessonType);

SessionFile sessionFromXml(const engine::XmlElement& root);

// A session file takes some tens of kilobytes; a larger one is damaged and
// is not read.
inline constexpr std::size_t kMaxSessionFileBytes = 1024 * 1024;

// Nothing when the file is missing, larger than kMaxSessionFileBytes or no
// well-formed XML.
std::optional<SessionFile> readSessionFile(const std::filesystem::path& file);

// The backing track: the last position that names a non-empty music file decides.
std::string backingTrackOf(const std::vector<SessionPosition>& positions);

}  // namespace nimbrel
