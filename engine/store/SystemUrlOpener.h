#pragma once
#include "engine/store/UrlOpener.h"

namespace engine {

// Hands the URL to the system's opener (SDL_OpenURL).
class SystemUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

}  // namespace engine
