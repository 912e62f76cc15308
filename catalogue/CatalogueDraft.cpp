#include "catalogue/CatalogueDraft.h"

#include <sys/stat.h>

namespace nimbrel {

namespace {

// The target, once the drafts that killed runs left beside it are gone.
const std::string& withoutLeftDrafts(const std::string& target) {
  engine::removeLeftPartials(target);
  return target;
}

}  // namespace

CatalogueDraft::CatalogueDraft(const std::string& target)
    : target_(target), file_(withoutLeftDrafts(target)), path_(file_.path()) {}

CatalogueDraft::Publication CatalogueDraft::publish() {
  struct stat replaced {};
  if (::lstat(target_.c_str(), &replaced) == 0) {
    if (!S_ISREG(replaced.st_mode) || replaced.st_size != 0) return Publication::TargetTaken;
    // The empty file was made by SQLite, with the permissions that every
    // catalogue has had; the draft was made private.
    ::fchmod(file_.fd(), replaced.st_mode & 07777);
  }
  return file_.closeForWriting() && file_.renameOnto(target_) ? Publication::Published : Publication::Failed;
}

}  // namespace nimbrel
