/*
 * Decides which app store the build belongs to and which identifiers go with it. The key table and
 * the Nook flag are worked out first, because chooseStore takes both as arguments and combines
 * them with the platform and edition. Nothing is kept between calls, so the caller holds the
 * results.
 */
#include "app/StoreChoice.h"

namespace nimbrel {

StoreKeys makeAppKeys(const std::string& appleTeamPrefix, const std::string& nookEan) {
  return {
      {"Apple", appleTeamPrefix + ".COM.harrowmark.nimbrel"},
      {"AppleFree", appleTeamPrefix + ".com.harrowmark.nimbrelfree"},
      {"Amazon", "com.harrowmark.nimbrelprem"},
      {"AmazonFree", "com.harrowmark.nimbrel"},
      {"Google", "com.harrowmark.nimbrelprem"},
      {"GoogleFree", "com.harrowmark.nimbrelfree"},
      {"Nook", nookEan},
      {"NookFree", nookEan},
  };
}

bool detectNook(const std::string& platformName, const std::string& model) {
  // The model must match in full, including case.
  return (platformName == "Android" || platformName == "Win") && (model == "Nook Color" || model == "Nook Tablet");
}

StoreChoice chooseStore(const std::string& platformName, bool isNook, bool isAmazonStore, bool isFreeEdition,
                        const StoreKeys& keys, const std::string& currentAdsId) {
  // A name missing from the table gives an empty identifier, and the const table is never added
  // to.
  auto key = [&keys](const std::string& name) {
    auto it = keys.find(name);
    return it != keys.end() ? it->second : std::string();
  };
  StoreChoice choice;
  choice.adsId = currentAdsId;
  // Looked up on every platform, since the rating options carry the Apple identifier beside the
  // chosen store's own.
  const std::string apple = key(isFreeEdition ? "AppleFree" : "Apple");
  std::string store;
  std::string storeId;
  if (platformName == "Android") {
    // Tested before the Amazon flag, so a Nook device gets the Nook store even when isAmazonStore
    // is set.
    if (isNook) {
      store = "nook";
      storeId = key(isFreeEdition ? "NookFree" : "Nook");
      if (isFreeEdition) choice.adsId = "Quorrel_NimbrelNook_Android";
    } else if (isAmazonStore) {
      store = "amazon";
      storeId = key(isFreeEdition ? "AmazonFree" : "Amazon");
      if (isFreeEdition) choice.adsId = "Quorrel_NimbrelAmazon_Android";
    } else {
      store = "google";
      storeId = key(isFreeEdition ? "GoogleFree" : "Google");
      if (isFreeEdition) choice.adsId = "Quorrel_Quorrel_NimbrelAndroid_Android";
    }
  } else {
    store = "IOS";
    storeId = key(isFreeEdition ? "NookFree" : "Nook");
    if (isFreeEdition) choice.adsId = "Quorrel_NimbrelIOSFree_other";
  }
  choice.storeName = store;
  // For the premium edition on Android with neither flag set, this holds the "Apple" entry, the
  // "Google" entry and the one store name "google".
  choice.ratingOptions = {apple, storeId, {store}};
  return choice;
}

}  // namespace nimbrel
