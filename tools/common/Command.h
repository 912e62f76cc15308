#pragma once
// Running the programs a build-time generator drives (fluidsynth, oggenc),
// and writing the files it hands them.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/Result.h"

namespace nimbrel {

// `text` as one word for the shell.
inline std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline Result<Done> runCommand(const std::string& command) {
  if (std::system(command.c_str()) != 0) return Result<Done>::failure("failed: " + command);
  return Result<Done>::success({});
}

inline Result<Done> writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) return Result<Done>::failure("cannot write " + path);
  return Result<Done>::success({});
}

}  // namespace nimbrel
