#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/store/RatingRequest.h"
#include "engine/store/UrlOpener.h"
#include "engine/widgets/WidgetToolkit.h"

namespace engine {

enum class RatingChoice { Rate, NotNow };

struct StorePopupLook {
  std::string theme = "theme_2";
  double scale = 1.5;
};

// The window asking the user to rate the app: "Rate Now" opens the store
// page of the request's store, "Not Now" closes it. One at a time.
class StorePopup {
 public:
  static constexpr const char* kWindow = "ratingPopup";
  static constexpr const char* kRateButton = "ratingPopup.rate";
  static constexpr const char* kNotNowButton = "ratingPopup.notNow";

  // Without an opener it uses the system's, or, on a headless engine, one
  // that only records.
  explicit StorePopup(WidgetToolkit& toolkit, StorePopupLook look = {}, std::unique_ptr<UrlOpener> opener = nullptr);
  ~StorePopup();
  StorePopup(const StorePopup&) = delete;
  StorePopup& operator=(const StorePopup&) = delete;

  // False, showing nothing new, while one is already shown.
  bool showRatingPopup(const RatingRequest& request, std::function<void(RatingChoice)> onChoice = nullptr);
  bool isShown() const;
  UrlOpener& opener() { return *opener_; }

 private:
  void choose(RatingChoice choice);

  WidgetToolkit& toolkit_;
  StorePopupLook look_;
  std::unique_ptr<UrlOpener> opener_;
  RatingRequest request_;
  std::function<void(RatingChoice)> onChoice_;
};

}  // namespace engine
