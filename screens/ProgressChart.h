#pragma once
// The progress screen's bar chart: minutes practised a day, one bar a day
// with a segment per instrument in its own colour, a minutes scale at the
// left and day labels below.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "app/PracticeLog.h"
#include "engine/display/DisplayFactory.h"

namespace nimbrel {

struct ChartDay {
  std::string day;
  std::map<Instrument, double> minutes;  // only instruments with some
  double total() const;
};

struct ChartData {
  std::vector<ChartDay> days;  // the earliest first, every day of the range
  double scaleMinutes = 10;    // the top of the scale
  double scaleStep = 5;        // minutes between scale lines
};

// Every day of `days` with the record's minutes on it.
ChartData chartOf(const std::vector<std::string>& days, const std::vector<DayMinutes>& record);

// The instruments as the chart stacks them, bottom first, and their colours.
const std::vector<Instrument>& chartInstruments();
engine::Color instrumentColour(Instrument instrument);

// Where the chart goes: its bars' box, in the parent's coordinates.
struct ChartBox {
  double left, top, width, height;
};
// Draws the chart; the bar segments are named "bar.<day>.<instrument code>".
// Gives the display units a minute takes.
double drawChart(const engine::DisplayFactory& display, engine::Group& parent, const ChartData& chart,
                 const ChartBox& box);

// The dump's "progress" section.
nlohmann::json chartToJson(const ChartData& chart, int streak, double unitsPerMinute);

}  // namespace nimbrel
