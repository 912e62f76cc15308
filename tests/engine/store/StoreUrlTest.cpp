/*
 * Checks the store address built from a rating request, and the percent-encoding it uses for ids
 * and names. Requests without a usable store, or without the field their store needs, give no
 * address.
 */
#include <gtest/gtest.h>

#include "engine/store/StoreUrl.h"

namespace engine {
namespace {

TEST(StoreUrl, EachStoreGetsItsOwnPageWithTheIdEncoded) {
  struct Case {
    std::vector<std::string> stores;
    const char* storeId;
    const char* appName;
    std::optional<std::string> url;
  };
  // The rows show that capitals in a store name don't matter, that the first of two stores wins,
  // and that IOS searches by app name while the others use the id. Encoding goes byte by byte, so
  // é becomes %C3%A9.
  const Case cases[] = {
      {{"google"},
       "com.example.nimbrel",
       "Nimbrel",
       "https://play.google.com/store/apps/details?id=com.example.nimbrel"},
      {{"Google"},
       "com.example.nimbrel",
       "Nimbrel",
       "https://play.google.com/store/apps/details?id=com.example.nimbrel"},
      {{"amazon"}, "com.example.nimbrel", "Nimbrel", "https://www.amazon.com/gp/mas/dl/android?p=com.example.nimbrel"},
      {{"nook"}, "2940043351379", "Nimbrel", "https://www.barnesandnoble.com/w/?ean=2940043351379"},
      {{"IOS"},
       "",
       "Scale Practice & More",
       "https://search.itunes.apple.com/WebObjects/MZSearch.woa/wa/search?media=software&term="
       "Scale%20Practice%20%26%20More"},
      {{"google"}, "a b&c=d/é", "x", "https://play.google.com/store/apps/details?id=a%20b%26c%3Dd%2F%C3%A9"},
      {{"google", "amazon"}, "id", "x", "https://play.google.com/store/apps/details?id=id"},
      {{"google"}, "", "x", std::nullopt},
      {{"IOS"}, "id", "", std::nullopt},
      {{"windows"}, "id", "x", std::nullopt},
      {{}, "id", "x", std::nullopt},
  };
  for (const auto& c : cases) {
    RatingRequest request;
    request.appleId = "123456789";
    request.storeId = c.storeId;
    request.androidStores = c.stores;
    request.appName = c.appName;
    // Calling front() on an empty list is undefined, so the row without stores gets a label of its
    // own.
    EXPECT_EQ(storeUrl(request), c.url) << (c.stores.empty() ? "(none)" : c.stores.front()) << " " << c.storeId;
  }
}

TEST(StoreUrl, EncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(urlEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(urlEncode(" !#$%&'()*+,/:;=?@[]"), "%20%21%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D");
  // The length is given because a string made from the pointer alone would end at the zero byte.
  // The byte 0xff must come out as FF, not as a sign-extended negative number.
  EXPECT_EQ(urlEncode(std::string("\x00\xff", 2)), "%00%FF");
}

}  // namespace
}  // namespace engine
