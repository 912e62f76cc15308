/*
 * Turns the result of a listened run into text lines and lays them out on a framed panel. The
 * panel takes its lines from listenResultLines and styles the first one as the title, so the order
 * of that list matters.
 */
#include "session/ListenResultPanel.h"

#include <cstdio>

namespace nimbrel {

namespace {
constexpr double kCentreX = 512;
constexpr double kCentreY = 390;
constexpr double kWidth = 440;
constexpr double kHeight = 250;
constexpr double kTitleSize = 30;
constexpr double kLineSize = 22;
constexpr double kLineGap = 34;
constexpr engine::Color kPanel{24, 28, 36, 230};
constexpr engine::Color kRim{120, 200, 120, 255};
constexpr engine::Color kTitle{150, 235, 150, 255};
constexpr engine::Color kLine{235, 235, 235, 255};

// Gives 12.34 as "12.3"; std::to_string would print six decimals.
std::string oneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}
}  // namespace

std::vector<std::string> listenResultLines(const ListenResult& result) {
  // A single wrong note changes the title; evenness and time have no say in it.
  const bool clean = result.wrong == 0;
  return {clean ? "Clean run!" : "Run complete",
          "Notes right: " + std::to_string(result.right) + " of " + std::to_string(result.right),
          "Wrong notes: " + std::to_string(result.wrong), "Time: " + oneDecimal(result.seconds) + " s",
          "Evenness: " + std::to_string(result.evenness) + "%"};
}

std::shared_ptr<engine::Group> makeListenResultPanel(const engine::DisplayFactory& display, engine::Group* parent,
                                                     const ListenResult& result) {
  auto panel = display.newGroup(parent);
  panel->x = kCentreX;
  panel->y = kCentreY;
  auto back = display.newRect(panel.get(), kWidth, kHeight);
  back->fill = kPanel;
  back->stroke = kRim;
  back->strokeWidth = 3;
  back->cornerRadius = 18;
  const std::vector<std::string> lines = listenResultLines(result);
  // Offsets are relative to the panel's group, with the top edge at -125. The title sits at -87
  // and, after its wider gap of 44, the lines follow at -43, -9, 25 and 59. A further line would
  // land at 93, still above the bottom edge at 125.
  double y = -kHeight / 2 + 38;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool title = i == 0;
    auto text = display.newText(panel.get(), lines[i], title ? engine::fonts::RoundedBold : engine::fonts::SystemBold,
                                title ? kTitleSize : kLineSize);
    // The lines below the title all share one name, so a lookup by name cannot tell them apart.
    text->setName(title ? "listenResultTitle" : "listenResultLine");
    text->color = title ? kTitle : kLine;
    text->y = y;
    y += title ? kLineGap + 10 : kLineGap;
  }
  return panel;
}

}  // namespace nimbrel
