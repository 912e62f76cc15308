#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ads/AdProvider.h"
#include "engine/runtime/Engine.h"

namespace engine {

// Adverts of our own, shipped as full-screen images in the resource tree's
// "ads/" folder. A show of kind "fullscreen" puts the next one above every
// scene and reports success a moment later; with none to show, or for any
// other kind, it reports an error. Needs no network. Every house advert
// offers the premium edition, with its "Go Premium" button drawn at the same
// place; a tap there (`butGoPremium`) runs `goPremium` and leaves the advert
// as it is.
class HouseAdProvider : public AdProvider {
 public:
  static constexpr const char* kGoPremiumButton = "butGoPremium";

  HouseAdProvider(Engine& engine, std::ostream* debugLog, std::function<void()> goPremium = nullptr);
  ~HouseAdProvider() override;

  void initialise(const std::string& providerName, const std::string& unitId) override;
  void show(const AdPlacement& placement, std::function<void(const AdReport&)> report) override;
  void hide() override;
  bool isShowing() const override { return advert_ != nullptr; }

  const std::vector<std::string>& adverts() const { return adverts_; }

 private:
  Engine& engine_;
  std::ostream* debugLog_;
  std::function<void()> goPremium_;
  std::vector<std::string> adverts_;  // image files, relative to the resource directory
  std::size_t next_ = 0;
  std::shared_ptr<Group> advert_;
  std::vector<ScopedTimer> pending_;
};

}  // namespace engine
