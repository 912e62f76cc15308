#pragma once
// A full disk under one folder, as SQLite sees it: files there are opened and
// created as usual, but every write to them fails with SQLITE_FULL, as a
// write to a full disk does. It is SQLite's default file system for as long
// as it lives and hands everything else to the one it replaces, so it works
// the same for any user, root included. No connection may be open when it
// is made or when it goes.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class FullFolderVfs {
 public:
  explicit FullFolderVfs(const std::filesystem::path& folder)
      : folder_(std::filesystem::weakly_canonical(folder).string() + "/"), real_(sqlite3_vfs_find(nullptr)) {
    vfs_ = *real_;
    vfs_.iVersion = 2;  // no system-call overrides
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "full-folder";
    vfs_.pAppData = this;
    vfs_.xOpen = &openFile;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) { return real(v)->xDelete(real(v), name, sync); };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return real(v)->xAccess(real(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
      return real(v)->xFullPathname(real(v), name, size, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return real(v)->xDlOpen(real(v), name); };
    vfs_.xDlError = [](sqlite3_vfs* v, int size, char* out) { real(v)->xDlError(real(v), size, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* library, const char* symbol) {
      return real(v)->xDlSym(real(v), library, symbol);
    };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* library) { real(v)->xDlClose(real(v), library); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) { return real(v)->xRandomness(real(v), size, out); };
    vfs_.xSleep = [](sqlite3_vfs* v, int micros) { return real(v)->xSleep(real(v), micros); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* now) { return real(v)->xCurrentTime(real(v), now); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) { return real(v)->xGetLastError(real(v), size, out); };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* now) {
      return real(v)->xCurrentTimeInt64(real(v), now);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullFolderVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FullFolderVfs(const FullFolderVfs&) = delete;
  FullFolderVfs& operator=(const FullFolderVfs&) = delete;

 private:
  // The file SQLite holds: ours in front, the real file system's behind it.
  struct File {
    sqlite3_file base;
    bool full;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_vfs* real(sqlite3_vfs* v) { return static_cast<FullFolderVfs*>(v->pAppData)->real_; }
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

  static int openFile(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const auto* self = static_cast<FullFolderVfs*>(v->pAppData);
    auto* ours = reinterpret_cast<File*>(file);
    ours->base.pMethods = nullptr;
    ours->full = name != nullptr && std::string_view(name).starts_with(self->folder_);
    const int rc = self->real_->xOpen(self->real_, name, ours->real(), flags, outFlags);
    // Once the real file has methods, SQLite closes it through ours, whatever the result.
    if (ours->real()->pMethods != nullptr) ours->base.pMethods = &kMethods;
    return rc;
  }

  static constexpr sqlite3_io_methods kMethods{
      1,  // no shared memory, no memory mapping: a rollback journal only
      [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
      [](sqlite3_file* f, void* out, int size, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), out, size, at);
      },
      [](sqlite3_file* f, const void* data, int size, sqlite3_int64 at) {
        if (reinterpret_cast<File*>(f)->full) return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), data, size, at);
      },
      [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
      [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
      [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
      [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
      [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
      [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
      [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
  };

  std::string folder_;
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
};

}  // namespace testsupport
