#include "engine/ads/HouseAdProvider.h"

#include <algorithm>
#include <filesystem>

#include "engine/display/Shapes.h"
#include "engine/input/Tappable.h"

namespace engine {

namespace {
constexpr double kReportDelayMs = 400;  // the time a network would take to answer
// Where the adverts' artwork draws its "Go Premium" button.
constexpr double kGoPremiumX = 512;
constexpr double kGoPremiumY = 598;
constexpr double kGoPremiumWidth = 320;
constexpr double kGoPremiumHeight = 76;
}  // namespace

HouseAdProvider::HouseAdProvider(Engine& engine, std::ostream* debugLog, std::function<void()> goPremium)
    : engine_(engine), debugLog_(debugLog), goPremium_(std::move(goPremium)) {
  std::error_code ec;
  const auto folder = engine.files().resourceDir() / "ads";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && name.find("@2") == std::string::npos) adverts_.push_back("ads/" + name);
  }
  std::sort(adverts_.begin(), adverts_.end());
}

HouseAdProvider::~HouseAdProvider() { hide(); }

void HouseAdProvider::initialise(const std::string& providerName, const std::string& unitId) {
  if (debugLog_) *debugLog_ << "adverts: provider " << providerName << ", unit " << unitId << "\n";
}

void HouseAdProvider::show(const AdPlacement& placement, std::function<void(const AdReport&)> report) {
  // A house advert always fills the screen: it cannot stand in for another
  // kind, and it takes no position, refresh interval or test mode.
  if (adverts_.empty() || placement.kind != "fullscreen") {
    pending_.emplace_back(engine_.scheduler().after(kReportDelayMs, [report] { report({true}); }));
    return;
  }
  const std::string file = adverts_[next_++ % adverts_.size()];
  pending_.emplace_back(engine_.scheduler().after(kReportDelayMs, [this, file, report] {
    hide();
    advert_ = engine_.display().newGroup(&engine_.stage().overlay());
    advert_->setName("advert");
    auto image = engine_.display().newImage(advert_.get(), file, kContentWidth, kContentHeight);
    image->setName("advertImage");
    image->x = kContentWidth / 2;
    image->y = kContentHeight / 2;
    // The advert covers the app: touches stop here.
    advert_->onTouch = [](const TouchEvent&) { return true; };
    auto button = engine_.display().newRect(advert_.get(), kGoPremiumWidth, kGoPremiumHeight);
    button->setName(kGoPremiumButton);
    button->fill = Color::transparent();
    button->x = kGoPremiumX;
    button->y = kGoPremiumY;
    makeTappable(*button, {[this] {
                             if (goPremium_) goPremium_();
                           },
                           nullptr});
    report({false});
  }));
}

void HouseAdProvider::hide() {
  if (advert_) advert_->removeSelf();
  advert_.reset();
}

}  // namespace engine
