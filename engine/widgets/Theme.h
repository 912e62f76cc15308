#pragma once
// The look shared by every widget of one theme. Lengths are in units before a
// window's scale; colours may carry alpha.
#include <optional>
#include <string>

#include "engine/display/Geometry.h"

namespace engine {

struct ThemeColours {
  Color panel{255, 255, 255, 255};
  Color panelStroke{0, 0, 0, 36};
  Color captionBar{45, 49, 56, 255};
  Color captionGloss{255, 255, 255, 18};
  Color captionText{255, 255, 255, 255};
  Color text{43, 47, 54, 255};
  Color mutedText{107, 113, 124, 255};
  Color accent{238, 138, 38, 255};
  Color accentPressed{207, 111, 18, 255};
  Color accentText{255, 255, 255, 255};
  Color buttonFill{243, 244, 246, 255};
  Color buttonPressed{224, 227, 232, 255};
  Color buttonStroke{211, 215, 222, 255};
  Color buttonText{43, 47, 54, 255};
  Color closeFill{255, 255, 255, 36};
  Color closePressed{238, 138, 38, 255};
  Color closeGlyph{255, 255, 255, 255};
  Color switchOff{211, 215, 222, 255};
  Color switchKnob{255, 255, 255, 255};
  Color switchKnobStroke{0, 0, 0, 38};
  Color sliderTrack{223, 226, 231, 255};
  Color tick{181, 187, 197, 255};
  Color bubbleFill{45, 49, 56, 255};
  Color bubbleText{255, 255, 255, 255};
  Color listFill{255, 255, 255, 255};
  Color listStroke{211, 215, 222, 255};
  Color rowSeparator{236, 238, 241, 255};
  Color rowPressed{253, 230, 207, 255};
  Color rowText{43, 47, 54, 255};
  Color listHeaderFill{243, 244, 246, 255};
  Color listHeaderText{224, 123, 24, 255};
  Color editBarFill{45, 49, 56, 255};
  Color editBarPressed{69, 75, 85, 255};
  Color editBarText{255, 255, 255, 255};
  Color shadow{0, 0, 0, 255};
};

struct ThemeFonts {
  std::string caption = "ArialRoundedMTBold";
  std::string text = "system";               // text blocks
  std::string label = "ArialRoundedMTBold";  // labels and switch captions
  std::string button = "ArialRoundedMTBold";
  std::string list = "ArialRoundedMTBold";
  std::string bubble = "systemBold";
};

struct ThemeFontSizes {
  double caption = 14;
  double text = 12;
  double button = 12;
  double list = 12;
  double bubble = 10;
};

struct ThemeRadii {
  double window = 10;
  double button = 8;
  double list = 8;
  double bubble = 6;
};

struct ThemeShadow {
  bool enabled = true;
  double opacity = 0.32;  // of all layers together, where they overlap
  double offsetY = 4;
  double spread = 12;
  int layers = 12;
};

struct ThemeSizes {
  double captionBar = 30;
  double closeButton = 20;
  double button = 32;
  double switchHeight = 28;
  double slider = 30;
  double listRow = 30;
  double listHeader = 28;
  double editBar = 30;
  double icon = 20;
  double gap = 10;  // between controls placed side by side at a window's bottom
};

// A grid of square icons numbered from 1, left to right, top to bottom.
struct IconSheet {
  std::string file;  // relative to the resource directory
  int columns = 1;
  int rows = 1;
  int count() const { return columns * rows; }
};

struct ThemeIcons {
  std::optional<IconSheet> sheet;  // none: icons are left out
  int back = 7;
  int deleteRow = 20;
};

struct Theme {
  std::string name = "default";
  ThemeColours colours;
  ThemeFonts fonts;
  ThemeFontSizes fontSizes;
  ThemeRadii radii;
  ThemeShadow shadow;
  ThemeSizes sizes;
  ThemeIcons icons;
};

}  // namespace engine
