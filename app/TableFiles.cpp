#include "app/TableFiles.h"

#include "engine/data/Json.h"
#include "engine/files/FileIO.h"
#include "engine/files/SetAside.h"

namespace nimbrel {

bool saveTable(const engine::Files& files, const nlohmann::json& record, const std::string& fileName,
               SavedRecord saved) {
  auto path = files.documentsPath(fileName);
  if (!path) return false;
  const std::string text = engine::writeJson(record) + '\n';
  // A file that already holds the record costs no write and no sync (the
  // resume record at every quit is most often the one already there).
  if (engine::fileKindAt(*path) == engine::FileKind::Regular && engine::readWholeFile(*path, kMaxTableBytes) == text) {
    return true;
  }
  if (saved == SavedRecord::UsersChoice) return engine::writeFileAtomic(*path, text);
  return engine::writeFileAtomic(*path, text, {}, engine::AfterAPowerCut::NewNameMayBeLost);
}

std::optional<nlohmann::json> loadTable(const engine::Files& files, const std::string& fileName) {
  auto path = files.documentsPath(fileName);
  if (!path) return std::nullopt;
  auto value = engine::loadJsonFile(*path, kMaxTableBytes);
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

std::optional<std::filesystem::path> setTableAside(const engine::Files& files, const std::string& fileName) {
  auto path = files.documentsPath(fileName);
  if (!path) return std::nullopt;
  return engine::setFileAside(*path, "broken");
}

}  // namespace nimbrel
