/*
 * Turns minutes practised into a stacked bar chart. chartOf files the record's rows under the days
 * asked for and picks a scale that fits the longest day; drawChart makes shapes from that data and
 * returns the units a minute takes, which chartToJson writes out beside the same data. The
 * stacking order also decides what is drawn: an instrument missing from it gets no segment, though
 * its minutes still count in a day's total and so in the scale.
 */
#include "screens/ProgressChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "screens/ProgressDays.h"

namespace nimbrel {

namespace {

constexpr engine::Color kScaleText{70, 74, 82, 255};
constexpr engine::Color kGridLine{0, 0, 0, 38};
constexpr double kLabelSize = 19;
constexpr int kLabelEveryDays = 5;
constexpr double kMinutesADay = 24 * 60;

}  // namespace

double ChartDay::total() const {
  double sum = 0;
  for (const auto& [instrument, value] : minutes) sum += value;
  return sum;
}

ChartData chartOf(const std::vector<std::string>& days, const std::vector<DayMinutes>& record) {
  ChartData chart;
  for (const auto& day : days) chart.days.push_back({day, {}});
  // A row for a day outside the range is dropped. Rows of the same day and instrument add up,
  // capped at 1440: 1000 and 600 give 1440. Zero, negative and NaN minutes are turned away before
  // an entry is made, so an instrument in a day's map has some minutes.
  for (const auto& row : record) {
    const auto day =
        std::find_if(chart.days.begin(), chart.days.end(), [&](const ChartDay& d) { return d.day == row.day; });
    // A day holds so many minutes: more is damage, not practice.
    if (day != chart.days.end() && row.minutes > 0 && row.minutes <= kMinutesADay)
      day->minutes[row.instrument] = std::min(day->minutes[row.instrument] + row.minutes, kMinutesADay);
  }
  double most = 0;
  for (const auto& day : chart.days) most = std::max(most, day.total());
  // At most four steps of a round size, and a scale of ten minutes at the least.
  most = std::max(most, 10.0);
  static constexpr std::array<double, 9> kSteps{5, 10, 15, 30, 60, 120, 240, 480, 960};
  // The largest step stays if no step covers the longest day within four.
  chart.scaleStep = kSteps.back();
  for (const double step : kSteps) {
    // The smallest step that fits wins, so the steps must stay in ascending order. For a longest
    // day of 47 minutes, 5 needs ten steps and 10 needs five, but 15 needs four: the scale ends at
    // 60.
    if (std::ceil(most / step) <= 4) {
      chart.scaleStep = step;
      break;
    }
  }
  chart.scaleMinutes = std::ceil(most / chart.scaleStep) * chart.scaleStep;
  return chart;
}

const std::vector<Instrument>& chartInstruments() {
  static const std::vector<Instrument> kOrder{Instrument::Guitar, Instrument::Bass4, Instrument::Bass5,
                                              Instrument::Ukulele, Instrument::BariUke};
  return kOrder;
}

engine::Color instrumentColour(Instrument instrument) {
  switch (instrument) {
    case Instrument::Guitar: return {235, 128, 30, 255};
    case Instrument::Bass4: return {45, 112, 210, 255};
    case Instrument::Bass5: return {20, 158, 168, 255};
    case Instrument::Ukulele: return {58, 168, 78, 255};
    case Instrument::BariUke: return {148, 86, 190, 255};
    case Instrument::Main: break;
  }
  return {128, 128, 128, 255};
}

double drawChart(const engine::DisplayFactory& display, engine::Group& parent, const ChartData& chart,
                 const ChartBox& box) {
  // Needs a scale above zero, which chartOf ensures with its ten-minute least. A height of 192 and
  // a scale of 60 give 3.2 units a minute.
  const double perMinute = box.height / chart.scaleMinutes;
  const double bottom = box.top + box.height;
  for (double at = 0; at <= chart.scaleMinutes + 1e-9; at += chart.scaleStep) {
    const double y = bottom - at * perMinute;
    auto line = display.newRect(&parent, box.width, at == 0 ? 2 : 1);
    line->anchorX = 0;
    line->fill = at == 0 ? kScaleText : kGridLine;
    line->x = box.left;
    line->y = y;
    auto label = display.newText(&parent, std::to_string(static_cast<int>(at)), engine::fonts::RoundedBold, kLabelSize);
    label->color = kScaleText;
    label->anchorX = 1;
    label->x = box.left - 8;
    label->y = y;
  }
  auto unit = display.newText(&parent, "min", engine::fonts::RoundedBold, kLabelSize);
  unit->color = kScaleText;
  unit->anchorX = 1;
  unit->x = box.left - 8;
  unit->y = box.top - 24;

  // The empty case avoids a division by zero. Thirty days across 880 units get about 29.3 each,
  // and bars of 21.1.
  const double dayWidth = chart.days.empty() ? box.width : box.width / static_cast<double>(chart.days.size());
  const double barWidth = std::max(2.0, dayWidth * 0.72);
  for (std::size_t i = 0; i < chart.days.size(); ++i) {
    const ChartDay& day = chart.days[i];
    const double centre = box.left + (static_cast<double>(i) + 0.5) * dayWidth;
    double stacked = 0;
    for (const Instrument instrument : chartInstruments()) {
      const auto found = day.minutes.find(instrument);
      if (found == day.minutes.end()) continue;
      auto bar = display.newRect(&parent, barWidth, found->second * perMinute);
      bar->setName("bar." + day.day + "." + std::string(codeOf(instrument)));
      bar->fill = instrumentColour(instrument);
      bar->anchorY = 1;
      bar->x = centre;
      // The segment hangs by its lower edge from the top of those already stacked, as y grows
      // downwards.
      bar->y = bottom - stacked * perMinute;
      stacked += found->second;
    }
    // Labelled every few days, counted back from the last, which is always labelled.
    if ((chart.days.size() - 1 - i) % kLabelEveryDays != 0) continue;
    // With 30 days, the indexes that get this far are 4, 9, 14, 19, 24 and 29.
    auto tick = display.newRect(&parent, 2, 6);
    tick->fill = kScaleText;
    tick->anchorY = 0;
    tick->x = centre;
    tick->y = bottom;
    auto label = display.newText(&parent, shortDayLabel(day.day), engine::fonts::RoundedBold, kLabelSize);
    label->color = kScaleText;
    label->anchorY = 0;
    label->x = centre;
    label->y = bottom + 8;
  }
  return perMinute;
}

nlohmann::json chartToJson(const ChartData& chart, int streak, double unitsPerMinute) {
  nlohmann::json days = nlohmann::json::array();
  for (const auto& day : chart.days) {
    // Made an object at once, so that a day without practice is written as {} and not as null.
    nlohmann::json minutes = nlohmann::json::object();
    for (const auto& [instrument, value] : day.minutes) minutes[std::string(codeOf(instrument))] = value;
    days.push_back({{"day", day.day}, {"minutes", minutes}, {"total", day.total()}});
  }
  return {{"days", days}, {"streak", streak}, {"scaleMinutes", chart.scaleMinutes}, {"unitsPerMinute", unitsPerMinute}};
}

}  // namespace nimbrel
