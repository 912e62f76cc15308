/*
 * Shows a window asking the user to rate the app and reports the answer through a callback.
 * showRatingPopup stores the request and the callback, and both buttons lead to choose, which
 * opens the store page if wanted, closes the window and then calls back. The toolkit's window
 * under kWindow is itself the record of whether the popup is shown.
 */
#include "engine/store/StorePopup.h"

#include "engine/runtime/Engine.h"
#include "engine/store/OpenUrl.h"
#include "engine/store/StoreUrl.h"

namespace engine {

namespace {
constexpr int kStarIcon = 12;
constexpr int kCrossIcon = 16;
}  // namespace

// A null opener is replaced by the default one for the toolkit's engine.
StorePopup::StorePopup(WidgetToolkit& toolkit, StorePopupLook look, std::unique_ptr<UrlOpener> opener)
    : toolkit_(toolkit),
      look_(std::move(look)),
      opener_(opener ? std::move(opener) : defaultUrlOpener(toolkit.engine())) {}

// The button handlers capture this popup, so its window must not outlast it.
StorePopup::~StorePopup() { toolkit_.destroy(kWindow); }

bool StorePopup::isShown() const { return toolkit_.exists(kWindow); }

bool StorePopup::showRatingPopup(const RatingRequest& request, std::function<void(RatingChoice)> onChoice) {
  if (isShown()) return false;
  WindowSpec window;
  window.name = kWindow;
  window.theme = look_.theme;
  window.caption = request.appName.empty() ? "Rate This App" : "Rate " + request.appName;
  window.width = 420;
  window.scale = look_.scale;
  window.backButton = kNotNowButton;
  if (!toolkit_.newWindow(std::move(window))) return false;
  // Stored only once the window exists, so a refused call leaves the earlier request and callback
  // as they were.
  request_ = request;
  onChoice_ = std::move(onChoice);

  const std::string app = request.appName.empty() ? "this app" : request.appName;
  TextSpec text;
  text.name = std::string(kWindow) + ".message";
  text.window = kWindow;
  text.text = "If you enjoy using " + app +
              ", would you mind taking a moment to rate it? It won't take more than a minute. "
              "Thanks for your support!";
  text.align = TextAlign::Centre;
  toolkit_.newText(std::move(text));

  ButtonSpec rate;
  rate.name = kRateButton;
  rate.window = kWindow;
  rate.caption = "Rate Now";
  rate.icon = kStarIcon;
  rate.placement = Placement::BottomLeftHalf;
  rate.style = ButtonStyle::Accent;
  rate.onRelease = [this] { choose(RatingChoice::Rate); };
  toolkit_.newButton(std::move(rate));

  ButtonSpec notNow;
  notNow.name = kNotNowButton;
  notNow.window = kWindow;
  notNow.caption = "Not Now";
  notNow.icon = kCrossIcon;
  notNow.placement = Placement::BottomRightHalf;
  notNow.onRelease = [this] { choose(RatingChoice::NotNow); };
  toolkit_.newButton(std::move(notNow));
  return true;
}

void StorePopup::choose(RatingChoice choice) {
  if (choice == RatingChoice::Rate) {
    // Without a store address nothing is opened, yet the popup still closes and Rate is still
    // reported.
    if (auto url = storeUrl(request_)) openUrl(toolkit_.engine(), *opener_, *url);
  }
  toolkit_.destroy(kWindow);
  if (onChoice_) {
    // Moved out before the call, with the window already destroyed, so the callback can show the
    // popup again without its new callback being overwritten.
    auto onChoice = std::move(onChoice_);
    onChoice_ = nullptr;
    onChoice(choice);
  }
}

}  // namespace engine
