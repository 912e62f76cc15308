#pragma once
// A value, or the reason there is none: what the build-time generators return.
#include <optional>
#include <string>
#include <utility>

namespace nimbrel {

template <class T>
class Result {
 public:
  static Result success(T value) { return Result(std::move(value), {}); }
  static Result failure(std::string reason) { return Result(std::nullopt, std::move(reason)); }

  bool ok() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Result(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

// What a step that makes nothing but can fail gives back.
struct Done {};

}  // namespace nimbrel
