#pragma once
// Files for fuzz inputs: a scratch folder for the process, and putting an
// input's bytes into a file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/TempDir.h"

namespace fuzzsupport {

// A folder of the process's own under the system's temporary one, made on
// first use and removed when the process ends.
inline const std::filesystem::path& scratchFolder() {
  static const testsupport::TempDir folder;
  return folder.path();
}

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Replaces the file with exactly these bytes (not atomically: a fuzz input is
// never a file the app itself wrote).
inline void putFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzzsupport
