#pragma once
// Writing the session files into their folder of the resource tree.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/Result.h"

namespace nimbrel::sessions {

struct SessionFileText {
  std::string name;  // "<identifier>.xml"
  std::string text;
};

// The folder's list of what this generator wrote there, one name a line.
inline constexpr const char* kIndexFileName = "index.txt";

// Writes every file whose text differs from what the folder holds (so
// unchanged files keep their times), removes the files the previous index
// listed that are no longer made, and rewrites the index. Returns how many
// files were written.
Result<int> writeSessionFolder(const std::filesystem::path& folder, const std::vector<SessionFileText>& files);

}  // namespace nimbrel::sessions
