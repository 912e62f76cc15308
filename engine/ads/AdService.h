#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/ads/AdProvider.h"

namespace engine {

// The app's side of the advertising service: initialise (again and again),
// show, hide, and one listener that hears each report.
class AdService {
 public:
  explicit AdService(std::unique_ptr<AdProvider> provider);

  void init(const std::string& providerName, const std::string& unitId, std::function<void(const AdReport&)> listener);
  void show(const AdPlacement& placement);
  void hide();
  bool isShowing() const;
  AdProvider& provider() { return *provider_; }

 private:
  std::unique_ptr<AdProvider> provider_;
  std::function<void(const AdReport&)> listener_;
};

}  // namespace engine
