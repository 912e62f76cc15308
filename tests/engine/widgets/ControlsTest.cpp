/*
 * Drives a switch, a slider and a button through simulated touches and checks their state,
 * callbacks and visible text. The fixtures put the controls on a shared "panel" window, and the
 * tests read positions back from the toolkit's description of each widget rather than fixing
 * coordinates. Callbacks append to local or fixture records, which shows that touches report
 * changes while setting a value from code does not.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Slider.h"

namespace engine::testing {
namespace {

class ControlsTest : public WidgetTest {
 protected:
  // Uses EXPECT because the ASSERT macros return from the enclosing function with a value, which a
  // constructor does not allow.
  ControlsTest() {
    auto options = window("panel", 400, 0);
    EXPECT_TRUE(toolkit->newWindow(options));
  }
  bool textShown(const std::string& text) {
    const auto texts = engine->stage().visibleTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t->text() == text; });
  }
};

TEST_F(ControlsTest, ASwitchTogglesOnATapAnywhereAndItsCaptionFollows) {
  std::vector<bool> changes;
  SwitchSpec options;
  options.name = "hand";
  options.window = "panel";
  options.captionOn = "Left Handed On";
  options.captionOff = "Left Handed Off";
  options.state = true;
  options.onChange = [&](bool on) { changes.push_back(on); };
  ASSERT_TRUE(toolkit->newSwitch(options));
  EXPECT_EQ(toolkit->toggleState("hand"), true);
  EXPECT_TRUE(textShown("Left Handed On"));

  // The described x and y are the centre of the widget, so half the width is taken off to reach
  // its left edge.
  const auto box = described("hand");
  const double left = box["x"].get<double>() - box["width"].get<double>() / 2;
  tap({left + 5, box["y"]});  // on the caption, far from the knob
  EXPECT_EQ(toolkit->toggleState("hand"), false);
  EXPECT_EQ(described("hand")["caption"], "Left Handed Off");
  EXPECT_EQ(described("hand")["state"], false);
  EXPECT_TRUE(textShown("Left Handed Off"));
  EXPECT_FALSE(textShown("Left Handed On"));
  tap(centre("hand"));
  EXPECT_EQ(toolkit->toggleState("hand"), true);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));

  // Code setting the state must still swap the caption, yet changes stays at the two entries made
  // by the taps.
  ASSERT_TRUE(toolkit->setToggleState("hand", false));
  EXPECT_EQ(described("hand")["caption"], "Left Handed Off");
  EXPECT_EQ(changes.size(), 2u) << "set from code: no callback";
  EXPECT_FALSE(toolkit->toggleState("panel").has_value()) << "not a switch";
}

class SliderTest : public ControlsTest {
 protected:
  // The base constructor has already made "panel" when this body runs. A range of 0 to 20 in steps
  // of 5 gives the stops 0, 5, 10, 15 and 20, with the start value 10 halfway along.
  SliderTest() {
    SliderSpec options;
    options.name = "loop";
    options.window = "panel";
    options.minimum = 0;
    options.maximum = 20;
    options.step = 5;
    options.tickEvery = 5;
    options.value = 10;
    options.onChange = [this](int v) { changes.push_back(v); };
    options.bubbleText = [](int v) { return "Loop Every " + std::to_string(v) + " seconds"; };
    EXPECT_TRUE(toolkit->newSlider(options));
    // An unchecked cast, valid because "loop" was just created as a slider.
    slider = static_cast<Slider*>(toolkit->findWidget("loop"));
  }
  // Where on screen the value sits along the track.
  Point knob() { return partCentre("loop.knob"); }
  // Maps 0..1 to the knob's centre, whose travel stops one radius short of each end. For a box 200
  // wide and 50 high the radius is 18, so 0 gives left + 18, 0.5 gives left + 100 and 1 gives left
  // + 182.
  Point valueX(double fraction) {
    const auto box = described("loop");
    const double width = box["width"], height = box["height"];
    const double left = box["x"].get<double>() - width / 2;
    const double radius = height * 0.36;
    return {left + radius + (width - 2 * radius) * fraction, box["y"]};
  }
  std::vector<int> changes;
  Slider* slider = nullptr;
};

TEST_F(SliderTest, DraggingTheKnobSnapsToStepsAndReportsEveryChange) {
  EXPECT_EQ(toolkit->value("loop"), 10);
  const Point from = knob();
  EXPECT_NEAR(from.x, valueX(0.5).x, 1e-6);
  // The grab offset of 3 is added to the moves below as well, so each move is a pure distance from
  // the starting value.
  engine->touchBegan({from.x + 3, from.y});  // on the knob, off its centre: no jump
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(slider->isBubbleShown());
  EXPECT_TRUE(textShown("Loop Every 10 seconds"));
  // One quarter of the track is one step of 5.
  const double quarter = valueX(0.25).x - valueX(0).x;
  // From 10, the moves reach 11.5, 12.25, 12.75, 14, 16 and 25 before snapping, which become 10,
  // 10, 15, 15, 15 and 20. Repeats of the same stop are not reported, leaving 15 and 20.
  for (double k : {0.3, 0.45, 0.55, 0.8, 1.2, 3.0}) engine->touchMoved({from.x + 3 + quarter * k, from.y});
  EXPECT_EQ(changes, (std::vector<int>{15, 20})) << "0.3 and 0.45 of a step round back to 10";
  EXPECT_TRUE(textShown("Loop Every 20 seconds"));
  EXPECT_NEAR(knob().x, valueX(1).x, 1e-6) << "the knob sits on the snapped value";
  // Ten steps left of the start would be -40, which clamps to 0. The jump reports just the final
  // stop, and lifting the finger at the same place adds nothing.
  engine->touchMoved({from.x - 10 * quarter, from.y});
  engine->touchEnded({from.x - 10 * quarter, from.y});
  EXPECT_EQ(changes, (std::vector<int>{15, 20, 0}));
  EXPECT_EQ(toolkit->value("loop"), 0);
  EXPECT_EQ(described("loop")["value"], 0);
  EXPECT_FALSE(slider->isBubbleShown()) << "only while pressed";
  EXPECT_FALSE(textShown("Loop Every 0 seconds"));
}

TEST_F(SliderTest, TouchingTheTrackMovesTheKnobThereAndCodeCanSetTheValue) {
  // 0.74 of 20 is 14.8, which snaps to 15; 0.9 is 18, which snaps to 20.
  tap(valueX(0.74));
  EXPECT_EQ(toolkit->value("loop"), 15);
  tap(valueX(0.9));
  EXPECT_EQ(toolkit->value("loop"), 20);
  EXPECT_EQ(changes, (std::vector<int>{15, 20}));

  // 7 is nearer to 5 than to 10, and 99 is held at the maximum.
  ASSERT_TRUE(toolkit->setValue("loop", 7));
  EXPECT_EQ(toolkit->value("loop"), 5) << "snapped";
  ASSERT_TRUE(toolkit->setValue("loop", 99));
  EXPECT_EQ(toolkit->value("loop"), 20) << "clamped";
  EXPECT_NEAR(knob().x, valueX(1).x, 1e-6);
  EXPECT_EQ(changes.size(), 2u) << "set from code: no callback";
  EXPECT_FALSE(toolkit->setValue("panel", 1));
}

TEST_F(ControlsTest, AButtonFiresOnlyWhenTheTouchEndsOnItAndLooksPressedMeanwhile) {
  int released = 0;
  ButtonSpec options;
  options.name = "save";
  options.window = "panel";
  options.caption = "Save";
  options.icon = 15;
  options.width = 200;
  options.onRelease = [&] { ++released; };
  ASSERT_TRUE(toolkit->newButton(options));
  const auto* button = static_cast<const Button*>(toolkit->findWidget("save"));
  const Point c = centre("save");

  engine->touchBegan(c);
  EXPECT_TRUE(button->isPressed());
  engine->touchMoved({c.x + 400, c.y});
  EXPECT_FALSE(button->isPressed()) << "slid off";
  engine->touchEnded({c.x + 400, c.y});
  EXPECT_EQ(released, 0);

  // Leaving the button does not cancel the touch: coming back before the end presses it again, and
  // the release counts once.
  engine->touchBegan(c);
  engine->touchMoved({c.x + 400, c.y});
  engine->touchMoved({c.x + 5, c.y});
  EXPECT_TRUE(button->isPressed()) << "back on it";
  engine->touchEnded({c.x + 5, c.y});
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(button->isPressed());
}

}  // namespace
}  // namespace engine::testing
