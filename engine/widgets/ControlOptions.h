#pragma once
// What the app gives to make each kind of control. Every control has a name
// unique in the whole app and the name of its window; x, y and widths are in
// units before scaling, from the window's inner top-left corner.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Shapes.h"
#include "engine/widgets/ListData.h"

namespace engine {

// Where a control sits: at its x and y, or along the window's bottom edge
// within the margin (the halves leave the theme's gap between them).
enum class Placement { AtPosition, BottomLeftHalf, BottomRightHalf, BottomFull };

enum class ButtonStyle { Plain, Accent };

enum class SlideDirection { Forward, Back };  // forward: the shown list leaves to the left

struct LabelSpec {
  std::string name;
  std::string window;
  std::string caption;
  double x = 0;
  double y = 0;
  double width = 0;  // 0: to the inner right edge
  TextAlign align = TextAlign::Left;
  double fontSize = 0;  // 0: the theme's
};

struct TextSpec {
  std::string name;
  std::string window;
  std::string text;
  double x = 0;
  double y = 0;
  double width = 0;  // units; 0: widthPercent of the inner width
  double widthPercent = 100;
  TextAlign align = TextAlign::Left;
  double fontSize = 0;
};

struct ButtonSpec {
  std::string name;
  std::string window;
  std::string caption;
  int icon = 0;  // theme icon at the left; 0: none
  double x = 0;
  double y = 0;
  double width = 0;  // 0: to the inner right edge
  Placement placement = Placement::AtPosition;
  ButtonStyle style = ButtonStyle::Plain;
  std::function<void()> onRelease;
};

struct SwitchSpec {
  std::string name;
  std::string window;
  std::string captionOn;
  std::string captionOff;
  bool state = false;
  double x = 0;
  double y = 0;
  double width = 0;
  std::function<void(bool)> onChange;
};

struct SliderSpec {
  std::string name;
  std::string window;
  int minimum = 0;
  int maximum = 100;
  int step = 1;
  int tickEvery = 0;  // 0: no ticks
  int value = 0;
  double x = 0;
  double y = 0;
  double width = 0;
  std::function<void(int)> onChange;  // on every change while dragging
  // The text of the bubble shown above the knob while it is pressed; none: no bubble.
  std::function<std::string(int)> bubbleText;
};

using ListSelectCallback =
    std::function<void(const std::string& list, const ListData& shown, const ListRow& row, int position)>;

// A control in the middle of a list's header that switches between two
// states, showing the caption of the state it is in.
struct ListHeaderToggle {
  std::string captionOff;
  std::string captionOn;
  bool state = false;
  std::function<void(bool)> onChange;  // delivered on the next timer pass
};

struct ListSpec {
  std::string name;
  std::string window;
  std::shared_ptr<ListData> data;
  std::optional<double> x;  // absent: centred in the window
  std::optional<double> y;
  double width = 0;   // 0: the inner width
  double height = 0;  // 0: the inner height left free
  double fontSize = 0;
  bool editable = false;
  // A tap that ends on a row, delivered on the next timer pass; position is 1-based.
  ListSelectCallback onSelect;
  // After editing removed a row from the shown data; `row` is the removed row.
  ListSelectCallback onDelete;
  std::optional<ListHeaderToggle> headerToggle;  // hidden while editing
};

}  // namespace engine
