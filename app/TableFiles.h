#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/files/Files.h"

namespace nimbrel {

// Writes the record as JSON to the named file of the documents directory.
// The write is atomic (a temporary file renamed over the old one), so a
// failed or interrupted write leaves the previous file whole. False when the
// file cannot be written; nothing is written then.
bool saveTable(const engine::Files& files, const nlohmann::json& record, const std::string& fileName);

// The JSON object in the named file of the documents directory; nothing when
// the file cannot be read, is not valid JSON, or holds something else than an
// object. Never creates a file.
std::optional<nlohmann::json> loadTable(const engine::Files& files, const std::string& fileName);

}  // namespace nimbrel
