#pragma once

namespace engine {

// Owns a POSIX file descriptor and closes it when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept;
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up to a new owner (a stdio stream, a library).
  [[nodiscard]] int release();

  // Closes now and reports whether close() succeeded; a failed close can
  // mean buffered data never reached the file.
  bool close();

 private:
  int fd_ = -1;
};

}  // namespace engine
