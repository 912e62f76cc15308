#pragma once
// A resource folder of links to the shipped entries, in which a test takes
// away, garbles or replaces single files without touching the shipped tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace testsupport {

namespace fs = std::filesystem;

// The first bytes of the real file, so that a loader takes it for what it
// claims to be, then seeded noise.
inline std::string garbageFor(const fs::path& real) {
  std::ifstream in(real, std::ios::binary);
  std::string bytes(64, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::mt19937 noise(7);
  for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>(noise() & 0xff));
  return bytes;
}

// Along the path of a changed file the folders are real, holding links to
// their own entries, so that the one file can go without touching the
// shipped tree.
class MirroredResources {
 public:
  MirroredResources(fs::path shipped, fs::path root) : shipped_(std::move(shipped)), root_(std::move(root)) {
    fs::create_directory(root_);
    linkEntries(shipped_, root_);
  }

  void remove(const std::string& relative) {
    const fs::path link = openPathTo(relative);
    ASSERT_TRUE(fs::is_symlink(link)) << relative << " is not shipped";
    fs::remove(link);
  }

  void garble(const std::string& relative) {
    const fs::path link = openPathTo(relative);
    ASSERT_TRUE(fs::is_regular_file(link)) << relative << " is not shipped";
    const std::string bytes = garbageFor(shipped_ / relative);
    fs::remove(link);
    std::ofstream(link, std::ios::binary) << bytes;
  }

  // Puts what `make` makes (a FIFO, a folder, a link) in place of the file.
  void replace(const std::string& relative, void (*make)(const fs::path& at)) {
    ASSERT_NO_FATAL_FAILURE(remove(relative));
    ASSERT_NO_FATAL_FAILURE(make(root_ / relative));
  }

  const fs::path& root() const { return root_; }

 private:
  static void linkEntries(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(from)) {
      fs::create_symlink(entry.path(), to / entry.path().filename());
    }
  }

  // Turns the linked folders on the way to the file into real ones.
  fs::path openPathTo(const std::string& relative) {
    const fs::path name(relative);
    fs::path shipped = shipped_;
    fs::path mirror = root_;
    for (auto it = name.begin(); std::next(it) != name.end(); ++it) {
      shipped /= *it;
      mirror /= *it;
      if (fs::is_symlink(mirror)) {
        fs::remove(mirror);
        fs::create_directory(mirror);
        linkEntries(shipped, mirror);
      }
    }
    return mirror / name.filename();
  }

  fs::path shipped_;
  fs::path root_;
};

}  // namespace testsupport
