#pragma once
#include <string>

namespace engine {

// Opens a URL outside the app (the browser, a store app).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

}  // namespace engine
