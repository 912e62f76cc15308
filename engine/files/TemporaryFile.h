#pragma once
// The temporary file of an atomic write (see writeFileAtomic).
#include <filesystem>
#include <string>

#include "engine/files/UniqueFd.h"

namespace engine {

// "<target>.partial-XXXXXX" beside the target, new and private, held under
// an exclusive lock from its creation until it is renamed into place or
// removed. The lock goes with the process that holds it, so removeLeftPartials
// tells the file of a live writer, which it keeps, from one that a killed
// writer left, which it removes.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Removes the file unless it was renamed.
  ~TemporaryFile();

  [[nodiscard]] bool valid() const { return file_.valid(); }
  // The descriptor to write through, until closeForWriting.
  [[nodiscard]] int fd() const { return file_.get(); }
  // Where the file is, for a writer that opens it by name.
  [[nodiscard]] const std::string& path() const { return path_; }
  // Closes that descriptor and reports whether close() succeeded; the lock
  // stays until the file is renamed or removed.
  bool closeForWriting();
  bool renameOnto(const std::filesystem::path& target);

 private:
  std::string path_;
  UniqueFd file_;
  UniqueFd lock_;  // the same open file as file_, so it holds the same lock
  bool renamed_ = false;
};

// Removes the temporary files of earlier writes of this target whose writer
// died between creating one and renaming it, and nothing a live writer holds.
void removeLeftPartials(const std::filesystem::path& target);

}  // namespace engine
