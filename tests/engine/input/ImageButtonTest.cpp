/*
 * Drives an image button with simulated touches and checks which of its two images shows and when
 * its release callback fires. The fixture puts the button into a stage that the touch dispatcher
 * searches, so a touch takes the same route through the scene as other input.
 */
#include <gtest/gtest.h>

#include "engine/input/ImageButton.h"
#include "engine/input/TouchDispatcher.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

class ImageButtonTest : public ::testing::Test {
 protected:
  ImageButtonTest() {
    button = newImageButton(factory, &stage.scenes(), "images/butnext.png", "images/butnext_over.png", 48, 47,
                            [this] { ++releases; });
    button->x = 220;
    button->y = 743;
    button->rotation = 90;
  }
  // Members are built in this order: the factory needs the scheduler and the dispatcher needs the
  // stage, so those two come first.
  Scheduler scheduler;
  DisplayFactory factory{scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr};
  Stage stage;
  TouchDispatcher touch{stage};
  std::shared_ptr<ImageButton> button;
  int releases = 0;
};

TEST_F(ImageButtonTest, ShowsThePressedImageWhileTouchedAndFiresOnRelease) {
  EXPECT_FALSE(button->isPressed());
  EXPECT_TRUE(button->normalImage().visible);
  touch.began({230, 750}, 0);
  EXPECT_TRUE(button->isPressed());
  EXPECT_FALSE(button->normalImage().visible);
  EXPECT_TRUE(button->pressedImage().visible);
  EXPECT_EQ(releases, 0);
  touch.ended({230, 750}, 0);
  EXPECT_FALSE(button->isPressed());
  EXPECT_TRUE(button->normalImage().visible);
  EXPECT_EQ(releases, 1);
}

TEST_F(ImageButtonTest, ATouchThatSlidesOffAndEndsElsewhereIsNoRelease) {
  touch.began({220, 743}, 0);
  // 180 units to the side is well outside a 48 by 47 image, whichever way it is rotated.
  touch.moved({400, 743}, 0);
  EXPECT_FALSE(button->isPressed()) << "off the button it shows the normal image";
  touch.moved({221, 744}, 0);
  EXPECT_TRUE(button->isPressed()) << "and the pressed one when back on it";
  touch.moved({400, 743}, 0);
  touch.ended({400, 743}, 0);
  EXPECT_EQ(releases, 0);
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ImageButtonTest, AButtonRemovedByItsOwnReleaseIsSafe) {
  // This replaces the fixture's callback with one that drops both the stage's hold on the button
  // and the test's own. The button must stay usable until the dispatcher has finished delivering
  // the touch.
  button->setOnRelease([this] {
    ++releases;
    button->removeSelf();
    button.reset();
  });
  touch.began({220, 743}, 0);
  touch.ended({220, 743}, 0);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(stage.scenes().size(), 0u);
}

}  // namespace
}  // namespace engine
