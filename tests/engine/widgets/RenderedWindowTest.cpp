/*
 * Renders a window with a list over a plain coloured scene into an off-screen surface and compares
 * single pixels with the theme's colours. Sample points are worked out from the window's screen
 * box, the theme's sizes and the window's scale.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/Screenshot.h"
#include "engine/widgets/Window.h"

namespace engine::testing {
namespace {

// Four bytes per pixel, with fractions of a coordinate cut off. The point must lie inside the
// surface.
Color pixel(const SDL_Surface* surface, Point p) {
  const std::uint8_t* px = rgbaRow(surface, static_cast<int>(p.y)) + 4 * static_cast<int>(p.x);
  return {px[0], px[1], px[2], px[3]};
}

// The tolerance is inclusive and applies to each channel, leaving alpha out: at 6, a red of 46
// matches 40 and 47 does not.
bool near(Color a, Color b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

using RenderedWindowTest = WidgetTest;

// The widgets layer is drawn over the scenes with the theme's colours and icons.
TEST_F(RenderedWindowTest, AWindowWithAListIsDrawnInTheThemesLookAboveTheScene) {
  const Color sceneColour{40, 120, 60, 255};
  auto scene = engine->display().newRect(&engine->stage().scenes(), 1024, 768);
  scene->anchorX = scene->anchorY = 0;
  scene->fill = sceneColour;
  auto options = window("w", 400, 300);
  options.caption = "";
  ASSERT_TRUE(toolkit->newWindow(options));
  auto data = std::make_shared<ListData>();
  data->rows = {{17, "", {}}, {29, "", {}}};
  ListSpec list;
  list.name = "list";
  list.window = "w";
  list.data = data;
  ASSERT_TRUE(toolkit->newList(list));

  SurfacePtr shot = renderToSurface(engine->stage().root(), engine->files().resourceDir(), engine->fonts(), 1024, 768);
  ASSERT_NE(shot, nullptr);
  const Theme& theme = toolkit->theme("theme_2");
  const Window& w = *toolkit->findWindow("w");
  const Bounds box = *w.screenBox();
  // Theme sizes are unscaled, so they are multiplied by this before being added to screen
  // positions.
  const double s = w.effectiveScale();
  const double barBelowGloss = box.top + theme.sizes.captionBar * s * 0.75;
  EXPECT_TRUE(near(pixel(shot.get(), {box.left + 40, barBelowGloss}), theme.colours.captionBar)) << "caption bar";
  EXPECT_TRUE(near(pixel(shot.get(), {box.left + 10, box.bottom - 10}), theme.colours.panel)) << "panel";
  EXPECT_TRUE(near(pixel(shot.get(), {box.left - 60, box.top}), sceneColour)) << "the scene around it";
  // The tighter tolerance of 3 lets even a faint darkening count as shadow.
  EXPECT_FALSE(near(pixel(shot.get(), {(box.left + box.right) / 2, box.bottom + 6}), sceneColour, 3))
      << "a shadow below the window";

  // The first row's icon (an orange guitar tile) sits at the row's left.
  const auto listBox = described("list");
  const double listLeft = listBox["x"].get<double>() - listBox["width"].get<double>() / 2;
  const double listTop = listBox["y"].get<double>() - listBox["height"].get<double>() / 2;
  // With a header of 30, rows of 40 and a scale of 1, the first row's middle is 30 + 20 = 50 below
  // the list's top.
  const double rowMiddle = listTop + (theme.sizes.listHeader + theme.sizes.listRow / 2) * s;
  const Color icon = pixel(shot.get(), {listLeft + (10 + theme.sizes.icon / 2) * s, rowMiddle - 6 * s});
  // White has equal red and blue, so a gap above 60 rules out the bare list background.
  EXPECT_GT(icon.r, icon.b + 60) << "an orange guitar tile, not the white list";
}

}  // namespace
}  // namespace engine::testing
