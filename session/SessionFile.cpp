/*
 * Finds, reads and interprets lesson session files. sessionFilePath() turns a checked file name
 * into a path, readSessionFile() loads the XML under a size limit, and sessionFromXml() copies the
 * tree into plain structs by nesting level. An absent attribute becomes an empty string, except
 * for the music file, which stays unset. backingTrackOf() then picks one track from the positions.
 */
#include "session/SessionFile.h"

#include "engine/text/Utf8.h"

namespace nimbrel {

namespace {
// Returns the value uncut, unlike shownText(): note codes are compared, not displayed.
std::string attributeOr(const engine::XmlElement& e, std::string_view name) {
  auto v = e.attribute(name);
  return v ? std::string(*v) : std::string();
}

// A text to be shown, cut to kMaxSessionTextLength characters.
std::string shownText(const engine::XmlElement& e, std::string_view name) {
  auto v = e.attribute(name);
  // Cuts by code points rather than bytes, so a multi-byte UTF-8 character is not split.
  return v ? std::string(engine::utf8::firstCodePoints(*v, kMaxSessionTextLength)) : std::string();
}
}  // namespace

bool isLessonIdentifier(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
    // The four hyphen places accept only a hyphen, the other 32 only a digit or a to f; an
    // upper-case A fails.
    if (hyphenPlace ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::optional<std::filesystem::path> sessionFilePath(const engine::Files& files, const std::string& fileName,
                                                     const std::string& lessonType) {
  constexpr std::string_view suffix = ".xml";
  // A name no longer than the suffix is turned away first, which also keeps the unsigned
  // subtraction from wrapping.
  if (fileName.size() <= suffix.size() || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  if (!isLessonIdentifier(std::string_view(fileName).substr(0, fileName.size() - suffix.size()))) return std::nullopt;
  return lessonType == "System" ? files.resourcePath("sessions/" + fileName) : files.documentsPath(fileName);
}

SessionFile sessionFromXml(const engine::XmlElement& root) {
  SessionFile session;
  session.title = shownText(root, "title");
  for (const auto& p : root.children) {
    SessionPosition position;
    position.necklocation = shownText(p, "necklocation");
    position.title = shownText(p, "title");
    if (auto music = p.attribute("musicfile")) position.musicfile = std::string(*music);
    for (const auto& r : p.children) {
      StringRow row;
      // Attribute names count from 1 and the arrays from 0: k = 0 reads col1 and g1.
      for (int k = 0; k < kFretColumns; ++k) {
        const std::string n = std::to_string(k + 1);
        row.codes[static_cast<std::size_t>(k)] = attributeOr(r, "col" + n);
        row.labels[static_cast<std::size_t>(k)] = shownText(r, "g" + n);
      }
      position.rows.push_back(std::move(row));
    }
    session.positions.push_back(std::move(position));
  }
  return session;
}

std::optional<SessionFile> readSessionFile(const std::filesystem::path& file) {
  auto root = engine::loadXmlFile(file, kMaxSessionFileBytes);
  if (!root) return std::nullopt;
  return sessionFromXml(*root);
}

std::string backingTrackOf(const std::vector<SessionPosition>& positions) {
  std::string track;
  for (const auto& p : positions) {
    // Later positions overwrite earlier ones, but an empty name does not: "a.ogg", "", "b.ogg", ""
    // gives "b.ogg".
    if (p.musicfile && !p.musicfile->empty()) track = *p.musicfile;
  }
  return track;
}

}  // namespace nimbrel
