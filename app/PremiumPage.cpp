/*
 * Works out the premium edition's store page from the platform and store flags in the state, and
 * asks the system to open it.
 */
#include "app/PremiumPage.h"

#include "engine/store/OpenUrl.h"
#include "engine/store/StoreUrl.h"

namespace nimbrel {

std::optional<std::string> premiumPageUrl(const AppState& state) {
  // The edition is passed as premium even when the free one is running, so the premium identifiers
  // are looked up.
  const StoreChoice premium = chooseStore(state.engine.device().platformName(), state.isNook, state.isAmazonStore,
                                          /*isFreeEdition=*/false, state.APPKeys, state.AppAdsID);
  const RatingOptionsRecord& ids = premium.ratingOptions;
  return engine::storeUrl({ids.iOSAppId, ids.nookAppEAN, ids.supportedAndroidStores, kPremiumAppName});
}

bool openPremiumPage(AppState& state) {
  const auto url = premiumPageUrl(state);
  if (!url) return false;
  // Made on first need and kept in the state; an opener set there beforehand is used instead.
  if (!state.urlOpener) state.urlOpener = engine::defaultUrlOpener(state.engine);
  return engine::openUrl(state.engine, *state.urlOpener, *url);
}

}  // namespace nimbrel
