#pragma once
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/files/Files.h"

namespace nimbrel {

// Writes the record as JSON to the named file of the documents directory.
// The write is atomic (a temporary file renamed over the old one), so a
// failed or interrupted write leaves the previous file whole. False when the
// file cannot be written; nothing is written then.
// What a save is to a power cut soon after it: a user's change must outlast
// one; defaults written because there was no file may be lost to one, since
// the next launch finds no file and writes them again.
enum class SavedRecord { UsersChoice, Defaults };

bool saveTable(const engine::Files& files, const nlohmann::json& record, const std::string& fileName,
               SavedRecord saved = SavedRecord::UsersChoice);

// A settings or resume record takes a few hundred bytes; a larger file is
// damaged and is not read.
inline constexpr std::size_t kMaxTableBytes = 64 * 1024;

// The JSON object in the named file of the documents directory; nothing when
// the file cannot be read, is larger than kMaxTableBytes, is not valid JSON,
// or holds something else than an object. Never creates a file.
std::optional<nlohmann::json> loadTable(const engine::Files& files, const std::string& fileName);

// Keeps the named file of the documents directory, one that loadTable could
// not read, under "<name>.broken-N" (the first N not taken) so that a new
// file can take its place without destroying it. The name it now has;
// nothing when there is no such regular file or it cannot be renamed.
std::optional<std::filesystem::path> setTableAside(const engine::Files& files, const std::string& fileName);

}  // namespace nimbrel
