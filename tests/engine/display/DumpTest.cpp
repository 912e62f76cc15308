/*
 * Checks the JSON that dumpObject makes of display objects. The tests build small trees with the
 * factory, set a few properties and compare the fields written. Positions are centres after the
 * transforms of all parents, whatever the object's own anchor, while fields such as frame, scrollY
 * or maskX belong to particular kinds of object.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/display/DisplayFactory.h"
#include "engine/display/Dump.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

class DumpTest : public ::testing::Test {
 protected:
  // The resolver passed to the factory puts hi/ before file names, so a resolved name can be told
  // from the one asked for.
  Scheduler scheduler;
  DisplayFactory factory{scheduler, std::make_shared<testsupport::FixedMetrics>(),
                         [](const std::string& f) { return "hi/" + f; }};
};

TEST_F(DumpTest, ObjectsReportTheirCentreAfterAllParentsTransforms) {
  auto root = factory.newGroup();
  root->x = 100;
  auto inner = factory.newGroup(root.get());
  inner->y = 50;
  inner->xScale = 2;
  auto image = factory.newImage(inner.get(), "images/note.png", 51, 51);
  image->setName("note");
  image->x = 10;
  image->rotation = 45;
  image->alpha = 0.5;

  const auto j = dumpObject(*root);
  EXPECT_EQ(j["kind"], "group");
  EXPECT_TRUE(j["name"].is_null());
  const auto& img = j["children"][0]["children"][0];
  EXPECT_EQ(img["kind"], "image");
  EXPECT_EQ(img["name"], "note");
  EXPECT_EQ(img["file"], "images/note.png");
  // The image's 10 is doubled by the inner group's xScale and moved by the root's 100: 10 * 2 +
  // 100 = 120.
  EXPECT_EQ(img["x"], 120);
  EXPECT_EQ(img["y"], 50);
  // The width is the object's own, not doubled by the parent's scale.
  EXPECT_EQ(img["width"], 51);
  EXPECT_EQ(img["rotation"], 45);
  EXPECT_EQ(img["alpha"], 0.5);
  EXPECT_EQ(img["visible"], true);
  // An object without a mask has no mask fields at all, rather than zeros.
  EXPECT_FALSE(img.contains("maskX"));
}

TEST_F(DumpTest, MaskedObjectsReportTheirMaskOffset) {
  auto layer = factory.newImage(nullptr, "images/neckshaded.png", 1024, 143);
  factory.setMask(*layer, "images/neckmask@2.png", 1024, 143);
  layer->mask->x = -218;
  const auto j = dumpObject(*layer);
  EXPECT_EQ(j["maskX"], -218);
  EXPECT_EQ(j["maskY"], 0);
  // The dump gives the mask's name as it was asked for; the resolved one stays on the mask itself.
  EXPECT_EQ(j["mask"], "images/neckmask@2.png");
  EXPECT_EQ(layer->mask->resolvedFile, "hi/images/neckmask@2.png");
}

TEST_F(DumpTest, TextLeftAnchoredReportsItsBoxCentre) {
  auto text = factory.newText(nullptr, "Fret 5 - Position 2", fonts::RoundedBold, 32);
  text->anchorX = 0;
  text->anchorY = 0;
  text->x = 30;
  text->y = 5;
  const auto j = dumpObject(*text);
  EXPECT_EQ(j["text"], "Fret 5 - Position 2");
  // The text has 19 characters, each 16 wide at size 32, so the box is 304 by 40.
  EXPECT_EQ(j["width"], 19 * 16);
  EXPECT_EQ(j["height"], 40);
  // With the anchor at the top left, the centre lies half a box further on: 30 + 152 = 182 across
  // and 5 + 20 = 25 down.
  EXPECT_EQ(j["x"], 30 + 19 * 16 / 2);
  EXPECT_EQ(j["y"], 25);
}

TEST_F(DumpTest, ScrollViewsReportTheirKindAndScrollWithTheirContent) {
  auto view = factory.newScrollView(nullptr, 920, 760);
  auto slide = factory.newRect(view.get(), 920, 2000);
  // Hangs the slide by its top edge, so its centre lies half its height, 1000, below its y.
  slide->anchorY = 0;
  view->scrollTo(-300);
  const auto j = dumpObject(*view);
  EXPECT_EQ(j["kind"], "scrollview");
  EXPECT_EQ(j["scrollY"], -300);
  EXPECT_EQ(j["width"], 920);
  // The view is centred on 0, so its top is at -380. Scrolled by -300 and with 1000 added for half
  // the slide, the centre comes to 320.
  EXPECT_EQ(j["children"][0]["y"], -380 - 300 + 1000) << "content moves up by the scroll";
}

TEST_F(DumpTest, FrameStripsReportTheFrameOnShow) {
  auto strip = factory.newFrameStrip(nullptr, "images/animatedsheet.png", {100, 51}, 5);
  strip->play(2000);
  scheduler.advanceBy(900);
  // At 400 ms a frame, 900 ms falls in the third frame, which shows from 800 to 1200.
  EXPECT_EQ(dumpObject(*strip)["frame"], 3);
  EXPECT_EQ(dumpObject(*strip)["file"], "images/animatedsheet.png");
}

}  // namespace
}  // namespace engine
