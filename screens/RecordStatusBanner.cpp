/*
 * Picks at most one line of warning from the state of the practice log, and draws such a line as a
 * filled, rounded banner whose face takes the tap.
 */
#include "screens/RecordStatusBanner.h"

#include "engine/input/Tappable.h"

namespace nimbrel {

namespace {
constexpr engine::Color kBannerFill{255, 214, 120, 250};
constexpr engine::Color kBannerText{64, 44, 8, 255};
constexpr double kWidth = 880;
constexpr double kHeight = 64;
constexpr double kCentreX = 530;
constexpr double kCentreY = 214;
}  // namespace

std::optional<std::string> recordStatusLine(const PracticeLog* log) {
  // No log gives no line, so a caller may hand over a null pointer.
  if (!log) return std::nullopt;
  if (const auto problem = log->writeProblem()) return kRecordUnwritablePrefix + *problem;
  if (log->readRefused()) return std::string(kRecordBusyLine);
  return std::nullopt;
}

std::shared_ptr<engine::Group> makeRecordStatusBanner(const engine::DisplayFactory& display, engine::Group& parent,
                                                      const std::string& line, std::function<void()> onTap) {
  auto banner = display.newGroup(&parent);
  banner->setName("recordStatus");
  auto face = display.newRect(banner.get(), kWidth, kHeight);
  face->x = kCentreX;
  face->y = kCentreY;
  face->cornerRadius = 10;
  face->fill = kBannerFill;
  // The text block is 880 - 40 = 840 wide and shares the face's centre, which leaves 20 free at
  // each side.
  auto text = display.newTextBlock(banner.get(), line, engine::fonts::RoundedBold, 19, kWidth - 40, 0);
  text->setName("recordStatusText");
  text->color = kBannerText;
  text->x = kCentreX;
  text->y = kCentreY;
  engine::makeTappable(*face, {std::move(onTap), nullptr});
  return banner;
}

}  // namespace nimbrel
