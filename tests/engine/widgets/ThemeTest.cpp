/*
 * Checks how theme files become Theme values and what happens when they are absent, unreadable or
 * partly wrong. The tests work at three levels: the toolkit with the shipped theme,
 * loadThemeFolder on folders written to a temporary directory, and themeFromJson and parseColour
 * on text held in the test. The rule throughout is that a bad part costs as little as possible:
 * readable fields are kept and the rest come from the defaults.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "WidgetFixture.h"
#include "engine/files/FileIO.h"
#include "engine/widgets/ThemeFile.h"
#include "engine/widgets/Window.h"

namespace engine::testing {
namespace {

using ThemeTest = WidgetTest;

TEST_F(ThemeTest, TheShippedThemeLoadsWithItsIconSheet) {
  ASSERT_TRUE(themeLoaded);
  const Theme& theme = toolkit->theme("theme_2");
  EXPECT_EQ(theme.name, "theme_2");
  ASSERT_TRUE(theme.icons.sheet.has_value());
  EXPECT_EQ(theme.icons.sheet->file, "themes/theme_2/icons.png");
  EXPECT_EQ(theme.icons.sheet->count(), 32);
  for (const char* file : {"themes/theme_2/icons.png", "themes/theme_2/icons@2.png"}) {
    // The sheet is named once in the theme, but both resolutions of it have to exist on disk.
    EXPECT_TRUE(fileExists(engine->files().resourceDir() / file)) << file;
  }
  // The icons the list's controls and the app's buttons name are in the sheet.
  for (int icon : {15, 16, 17, 29, theme.icons.back, theme.icons.deleteRow}) {
    EXPECT_LE(icon, theme.icons.sheet->count()) << icon;
  }
  EXPECT_EQ(theme.colours.accent, (Color{0xee, 0x8a, 0x26, 0xff})) << "read from theme.json";
}

TEST_F(ThemeTest, AMissingThemeFallsBackToTheDefaultsAndStillBuildsWindows) {
  // A failed load is reported by the return value alone; the name can still be asked for and used
  // by a window.
  EXPECT_FALSE(toolkit->loadTheme("absent", "themes/absent"));
  const Theme& theme = toolkit->theme("absent");
  EXPECT_FALSE(theme.icons.sheet.has_value());
  EXPECT_EQ(theme.colours.panel, Theme{}.colours.panel);

  auto options = window("plain");
  options.theme = "absent";
  ASSERT_TRUE(toolkit->newWindow(options));
  ButtonSpec button;
  button.name = "go";
  button.window = "plain";
  button.caption = "Go";
  button.icon = 15;  // no sheet: left out
  EXPECT_TRUE(toolkit->newButton(button));
  EXPECT_TRUE(toolkit->centreOf("go").has_value());
  // Comparing addresses shows that two unknown names give the very same object, not just equal
  // copies.
  EXPECT_EQ(&toolkit->theme("never loaded"), &toolkit->theme("another unknown")) << "one set of defaults";
}

// Writes theme folders into a temporary resource directory, so broken files can be made at will.
// It starts no engine or toolkit, since loadThemeFolder is given a Files object directly.
class BrokenThemes : public ::testing::Test {
 protected:
  void write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((resources.path() / relative).parent_path());
    std::ofstream(resources.path() / relative) << text;
  }
  testsupport::TempDir resources;
};

TEST_F(BrokenThemes, BrokenFilesGiveTheDefaultsOrDropTheIcons) {
  // The text stops in the middle of an object, so it cannot be parsed; the next one parses but is
  // an array where an object is needed.
  write("themes/broken/theme.json", "{\"colours\": {\"panel\": ");
  write("themes/array/theme.json", "[1, 2]");
  // The theme names icons.png, but no such file is written beside it, so the colours load and the
  // sheet is dropped.
  write("themes/noicons/theme.json", R"({"colours": {"panel": "#102030"}, "icons": {"file": "icons.png"}})");
  Files files(resources.path(), resources.path() / "docs");

  for (const char* folder : {"themes/broken", "themes/array", "themes/missing"}) {
    const ThemeLoad load = loadThemeFolder(files, "t", folder);
    // `themes/missing` was never written, so an absent folder must end the same way as an
    // unreadable file.
    EXPECT_FALSE(load.complete) << folder;
    EXPECT_EQ(load.theme.colours.panel, Theme{}.colours.panel) << folder;
    EXPECT_EQ(load.theme.name, "t");
  }
  const ThemeLoad noIcons = loadThemeFolder(files, "t", "themes/noicons");
  EXPECT_FALSE(noIcons.complete);
  EXPECT_FALSE(noIcons.theme.icons.sheet.has_value());
  EXPECT_EQ(noIcons.theme.colours.panel, (Color{0x10, 0x20, 0x30, 0xff})) << "what was readable is kept";
}

TEST(ThemeJson, MalformedFieldsKeepTheirDefaults) {
  const Theme defaults;
  // Each group mixes good and bad fields, so that one bad field is seen not to spoil its
  // neighbours: the caption size of -3 is refused while the button size of 15 next to it is taken.
  const auto document = nlohmann::json::parse(R"({
    "colours": {"panel": "white", "text": "#12345", "accent": "#a1b2c3d4", "shadow": 7},
    "fontSizes": {"caption": -3, "text": "big", "button": 15},
    "sizes": {"button": 0, "listRow": 40, "switch": 1e9},
    "shadow": {"opacity": 4, "layers": 0},
    "icons": {"file": "sheet.png", "columns": 0, "rows": 3, "back": 9}
  })");
  const Theme theme = themeFromJson(document, "themes/x", defaults);
  EXPECT_EQ(theme.colours.panel, defaults.colours.panel);
  EXPECT_EQ(theme.colours.text, defaults.colours.text);
  EXPECT_EQ(theme.colours.accent, (Color{0xa1, 0xb2, 0xc3, 0xd4}));
  EXPECT_EQ(theme.colours.shadow, defaults.colours.shadow);
  EXPECT_EQ(theme.fontSizes.caption, defaults.fontSizes.caption);
  EXPECT_EQ(theme.fontSizes.text, defaults.fontSizes.text);
  EXPECT_EQ(theme.fontSizes.button, 15);
  EXPECT_EQ(theme.sizes.button, defaults.sizes.button);
  EXPECT_EQ(theme.sizes.listRow, 40);
  EXPECT_EQ(theme.sizes.switchHeight, defaults.sizes.switchHeight);
  // Numbers out of range are not all treated alike: an opacity of 4 becomes 1, zero layers give
  // the default, and zero columns below become 1, so the sheet keeps its 3 rows.
  EXPECT_EQ(theme.shadow.opacity, 1) << "clamped";
  EXPECT_EQ(theme.shadow.layers, defaults.shadow.layers);
  ASSERT_TRUE(theme.icons.sheet.has_value());
  EXPECT_EQ(theme.icons.sheet->file, "themes/x/sheet.png");
  EXPECT_EQ(theme.icons.sheet->columns, 1);
  EXPECT_EQ(theme.icons.sheet->rows, 3);
  EXPECT_EQ(theme.icons.back, 9);
}

TEST(ThemeJson, ColoursAreHashAndSixOrEightHexDigits) {
  struct Case {
    const char* text;
    std::optional<Color> colour;
  };
  // `#01020g` and `#-10203` have the right length but hold a character that is no hex digit. A
  // general number parser could stop at the g or accept the minus sign, so length alone is not
  // enough of a check.
  const Case cases[] = {
      {"#000000", Color{0, 0, 0, 255}}, {"#FFffFF", Color{255, 255, 255, 255}},
      {"#01020304", Color{1, 2, 3, 4}}, {"#0102030", std::nullopt},
      {"010203", std::nullopt},         {"#01020g", std::nullopt},
      {"#-10203", std::nullopt},        {"", std::nullopt},
      {"#0102030405", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseColour(c.text), c.colour) << c.text;
}

}  // namespace
}  // namespace engine::testing
