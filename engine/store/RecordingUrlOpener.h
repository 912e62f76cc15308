#pragma once
#include <vector>

#include "engine/store/UrlOpener.h"

namespace engine {

// Opens nothing and writes every URL down: for headless runs and tests.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace engine
