/*
 * Checks how a platform, a device model and the Amazon and free flags turn into a store name,
 * rating identifiers and an advert unit. One key table, built once and never changed, serves the
 * tests that need identifiers. The table-driven cases first ask detectNook about the platform and
 * model and hand its answer to chooseStore, so a wrong detection also shows up as a wrong store.
 * Expected identifiers are looked up in the same key table, whose literal values have a test of
 * their own.
 */
#include <gtest/gtest.h>

#include "app/StoreChoice.h"

namespace nimbrel {
namespace {

// The first argument comes back as the prefix of both Apple identifiers, the second unchanged as
// the value of both Nook entries.
const StoreKeys keys = makeAppKeys("TEAM", "2940000000001");

TEST(AppKeys, HoldTheFixedIdentifiers) {
  EXPECT_EQ(keys.at("Apple"), "TEAM.COM.harrowmark.nimbrel");
  EXPECT_EQ(keys.at("AppleFree"), "TEAM.com.harrowmark.nimbrelfree");
  EXPECT_EQ(keys.at("Amazon"), "com.harrowmark.nimbrelprem");
  EXPECT_EQ(keys.at("AmazonFree"), "com.harrowmark.nimbrel");
  EXPECT_EQ(keys.at("Google"), "com.harrowmark.nimbrelprem");
  EXPECT_EQ(keys.at("GoogleFree"), "com.harrowmark.nimbrelfree");
  EXPECT_EQ(keys.at("Nook"), "2940000000001");
  EXPECT_EQ(keys.at("NookFree"), "2940000000001");
  // The lookups above would not notice an additional entry; the count does.
  EXPECT_EQ(keys.size(), 8u);
}

struct NookCase {
  const char* platform;
  const char* model;
  bool nook;
};

class NookDetection : public ::testing::TestWithParam<NookCase> {};

// Platform and model must both fit. "iPhone OS" with "Nook Color" fails on the platform alone,
// "Android" with "Nook" on the model alone, and "nook color" shows that case matters.
TEST_P(NookDetection, OnlyNookModelsOnAndroidOrWin) {
  EXPECT_EQ(detectNook(GetParam().platform, GetParam().model), GetParam().nook);
}

INSTANTIATE_TEST_SUITE_P(Cases, NookDetection,
                         ::testing::Values(NookCase{"Android", "Nook Color", true},
                                           NookCase{"Android", "Nook Tablet", true},
                                           NookCase{"Win", "Nook Color", true}, NookCase{"Win", "Nook Tablet", true},
                                           NookCase{"iPhone OS", "Nook Color", false},
                                           NookCase{"Linux", "Nook Tablet", false}, NookCase{"Android", "Nook", false},
                                           NookCase{"Android", "nook color", false},
                                           NookCase{"Android", "Kindle Fire", false}));

struct StoreCase {
  const char* what;
  const char* platform;
  // Reaches chooseStore only as the result of detectNook, never as text.
  const char* model;
  bool amazon;
  bool free;
  const char* store;
  // This and storeKey are names to look up in the key table, not the identifiers themselves.
  const char* appleKey;
  // nookAppEAN carries the identifier of whichever store was picked, not just Nook's: the free
  // Amazon row expects "com.harrowmark.nimbrel" there. Rows that end as IOS expect the Nook entry.
  const char* storeKey;
  const char* adsId;
};

class StoreTable : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreTable, EveryRowPicksItsStoreAndIdentifiers) {
  const auto& c = GetParam();
  const StoreChoice choice =
      chooseStore(c.platform, detectNook(c.platform, c.model), c.amazon, c.free, keys, kInitialAdsId);
  EXPECT_EQ(choice.storeName, c.store) << c.what;
  EXPECT_EQ(choice.ratingOptions.iOSAppId, keys.at(c.appleKey)) << c.what;
  EXPECT_EQ(choice.ratingOptions.nookAppEAN, keys.at(c.storeKey)) << c.what;
  EXPECT_EQ(choice.ratingOptions.supportedAndroidStores, std::vector<std::string>{c.store}) << c.what;
  EXPECT_EQ(choice.adsId, c.adsId) << c.what;
}

// Premium rows expect the advert unit that was passed in to come back.
constexpr const char* kUnchanged = kInitialAdsId;

// Precedence shows where inputs compete. On Android a Nook model wins over the Amazon flag, and
// Google is what remains when neither applies. Off Android both are ignored: "Win" with "Nook
// Color" is detected as a Nook, yet the store is still IOS.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoreTable,
    ::testing::Values(
        StoreCase{"Android Nook free", "Android", "Nook Color", false, true, "nook", "AppleFree", "NookFree",
                  "Quorrel_NimbrelNook_Android"},
        StoreCase{"Android Nook beats the Amazon flag", "Android", "Nook Tablet", true, true, "nook", "AppleFree",
                  "NookFree", "Quorrel_NimbrelNook_Android"},
        StoreCase{"Android Amazon free", "Android", "Kindle Fire", true, true, "amazon", "AppleFree", "AmazonFree",
                  "Quorrel_NimbrelAmazon_Android"},
        StoreCase{"Android Google free", "Android", "Pixel", false, true, "google", "AppleFree", "GoogleFree",
                  "Quorrel_Quorrel_NimbrelAndroid_Android"},
        StoreCase{"Android Nook premium", "Android", "Nook Color", false, false, "nook", "Apple", "Nook", kUnchanged},
        StoreCase{"Android Amazon premium", "Android", "KFTT", true, false, "amazon", "Apple", "Amazon", kUnchanged},
        StoreCase{"Android Google premium", "Android", "Pixel", false, false, "google", "Apple", "Google", kUnchanged},
        StoreCase{"iPhone free", "iPhone OS", "iPad", false, true, "IOS", "AppleFree", "NookFree",
                  "Quorrel_NimbrelIOSFree_other"},
        StoreCase{"iPhone premium", "iPhone OS", "iPhone4", false, false, "IOS", "Apple", "Nook", kUnchanged},
        StoreCase{"Win with a Nook model is still IOS", "Win", "Nook Color", false, true, "IOS", "AppleFree",
                  "NookFree", "Quorrel_NimbrelIOSFree_other"},
        StoreCase{"Amazon flag off Android is ignored", "Win", "Desktop", true, true, "IOS", "AppleFree", "NookFree",
                  "Quorrel_NimbrelIOSFree_other"},
        StoreCase{"the desktop", "Linux", "Desktop", false, false, "IOS", "Apple", "Nook", kUnchanged}));

// Passes a text other than kInitialAdsId, so returning that constant for premium instead of the
// argument would fail here.
TEST(StoreTablePremium, LeavesTheAdvertUnitAsItWas) {
  EXPECT_EQ(chooseStore("Android", false, false, false, keys, "something else").adsId, "something else");
}

}  // namespace
}  // namespace nimbrel
