#pragma once
// Where a new catalogue is built before it takes the catalogue's name, so
// that the name never leads to a catalogue seeded only in part.
#include <string>

#include "engine/files/TemporaryFile.h"

namespace nimbrel {

// "<target>.partial-XXXXXX" beside the target: a new, empty file that SQLite
// can build a database in. It is removed unless it is published; one that a
// killed run left is removed by the next draft of the same target.
class CatalogueDraft {
 public:
  explicit CatalogueDraft(const std::string& target);

  [[nodiscard]] bool valid() const { return file_.valid(); }
  [[nodiscard]] const std::string& path() const { return path_; }
  enum class Publication { Published, TargetTaken, Failed };
  // Renames the draft over the target when that is still an empty file (or
  // no file), giving the draft its permissions; a target that holds anything
  // (another instance's catalogue, put there first) is left as it is. The
  // draft must be closed and durable already: the rename is all that makes
  // it the catalogue.
  Publication publish();

 private:
  std::string target_;
  engine::TemporaryFile file_;
  std::string path_;
};

}  // namespace nimbrel
