#pragma once
#include <functional>
#include <string>

namespace engine {

struct AdPlacement {
  std::string kind;  // "fullscreen"
  double x = 0;
  double y = 0;
  int refreshInterval = 0;
  bool testMode = false;
};

struct AdReport {
  bool isError = false;
};

// Where an advert network plugs in. Every `show` must be answered by exactly
// one report, later, on the engine's thread.
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual void initialise(const std::string& providerName, const std::string& unitId) = 0;
  virtual void show(const AdPlacement& placement, std::function<void(const AdReport&)> report) = 0;
  // Harmless when nothing shows.
  virtual void hide() = 0;
  virtual bool isShowing() const = 0;
};

}  // namespace engine
