/*
 * Brings a folder in line with a list of generated files, using an index of names to remember what
 * the previous run wrote. Changed files are written first, then files named only in the old index
 * are removed, and the new index is written last. Files that no index names are left alone.
 */
#include "tools/sessions/SessionFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace nimbrel::sessions {

namespace {

std::optional<std::string> readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Through a temporary file, so a reader never sees half a file.
bool writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temporary = file;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here exposes write errors before the rename replaces the old file; the enclosing
    // block also closes the stream first.
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  return !error;
}

// A missing index gives an empty set, so a first run removes nothing.
std::set<std::string> previouslyWritten(const std::filesystem::path& index) {
  std::set<std::string> names;
  std::ifstream in(index);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) names.insert(line);
  }
  return names;
}

}  // namespace

Result<int> writeSessionFolder(const std::filesystem::path& folder, const std::vector<SessionFileText>& files) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Result<int>::failure("cannot create " + folder.string() + ": " + error.message());

  int written = 0;
  std::set<std::string> made;
  std::string index;
  for (const SessionFileText& file : files) {
    if (!made.insert(file.name).second) return Result<int>::failure("two lessons write " + file.name);
    index += file.name + "\n";
    const std::filesystem::path path = folder / file.name;
    // Unchanged files keep their timestamps and are not counted in the result. A missing file
    // reads as nullopt, which never equals the text, so it is written.
    if (readText(path) == file.text) continue;
    if (!writeText(path, file.text)) return Result<int>::failure("cannot write " + path.string());
    ++written;
  }

  // The old index has to be read before it is overwritten below, or the names of dropped lessons
  // would be lost.
  for (const std::string& old : previouslyWritten(folder / kIndexFileName)) {
    // Only plain names, so an edited index cannot reach outside the folder.
    if (made.contains(old) || old.find('/') != std::string::npos || old.starts_with(".")) continue;
    std::filesystem::remove(folder / old, error);
  }
  if (!writeText(folder / kIndexFileName, index))
    return Result<int>::failure("cannot write " + (folder / kIndexFileName).string());
  return Result<int>::success(written);
}

}  // namespace nimbrel::sessions
