#pragma once
#include <map>
#include <string>
#include <vector>

namespace nimbrel {

using StoreKeys = std::map<std::string, std::string>;

// What the store's rate-this-app popup is given.
struct RatingOptionsRecord {
  std::string iOSAppId;                             // the Apple store identifier
  std::string nookAppEAN;                           // the store identifier (read as the Nook EAN)
  std::vector<std::string> supportedAndroidStores;  // exactly one store name
  bool operator==(const RatingOptionsRecord&) const = default;
};

inline constexpr const char* kInitialAdsId = "Quorrel_NimbrelIOSFree_other";

// The fixed table of store identifiers; the two Apple entries start with the team prefix.
StoreKeys makeAppKeys(const std::string& appleTeamPrefix, const std::string& nookEan);

// A Nook Color or Nook Tablet reported by the platform "Android" or "Win".
bool detectNook(const std::string& platformName, const std::string& model);

struct StoreChoice {
  std::string storeName;  // "nook", "amazon", "google" or "IOS"
  RatingOptionsRecord ratingOptions;
  std::string adsId;
};

// Picks the store and its identifiers. `currentAdsId` is kept where the
// premium edition leaves the advert unit unchanged.
StoreChoice chooseStore(const std::string& platformName, bool isNook, bool isAmazonStore, bool isFreeEdition,
                        const StoreKeys& keys, const std::string& currentAdsId);

}  // namespace nimbrel
