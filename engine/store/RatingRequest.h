#pragma once
#include <string>
#include <vector>

namespace engine {

// What the rating popup needs to send the user to the app's store page.
struct RatingRequest {
  std::string appleId;
  std::string storeId;  // the package name, or the EAN for "nook"
  // The store the app was built for, as its one entry: "google", "amazon",
  // "nook" or "IOS".
  std::vector<std::string> androidStores;
  std::string appName;
};

}  // namespace engine
