/*
 * Passes the app's advert calls on to the provider it owns, and ties each show to the listener
 * that the latest init stored.
 */
#include "engine/ads/AdService.h"

namespace engine {

AdService::AdService(std::unique_ptr<AdProvider> provider) : provider_(std::move(provider)) {}

void AdService::init(const std::string& providerName, const std::string& unitId,
                     std::function<void(const AdReport&)> listener) {
  listener_ = std::move(listener);
  provider_->initialise(providerName, unitId);
}

void AdService::show(const AdPlacement& placement) {
  // The listener of the time of the request hears its report.
  auto listener = listener_;
  // Captures the copy and not `this`, so a later init cannot redirect a pending report.
  provider_->show(placement, [listener](const AdReport& report) {
    if (listener) listener(report);
  });
}

void AdService::hide() { provider_->hide(); }

bool AdService::isShowing() const { return provider_->isShowing(); }

}  // namespace engine
