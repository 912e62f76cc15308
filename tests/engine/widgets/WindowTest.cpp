/*
 * Builds windows and controls from specs, acts on them with touches or toolkit calls, and reads
 * the outcome back from descriptions, display objects and window geometry. Specs give sizes in the
 * window's own units, while touches, origins and described boxes are in screen units, so expected
 * values are multiplied by the window's effective scale. Glides happen in virtual time, so frames
 * have to be advanced before motion can be measured.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/input/Tappable.h"
#include "engine/widgets/Window.h"

namespace engine::testing {
namespace {

using WindowTest = WidgetTest;

// Descriptions give a centre and a size, while the tests compare edges. An x of 240 with a width
// of 400 gives a left edge of 40 and a right edge of 440.
Bounds boxOf(const nlohmann::json& w) {
  const double x = w["x"], y = w["y"], width = w["width"], height = w["height"];
  return {x - width / 2, y - height / 2, x + width / 2, y + height / 2};
}

// The far edges get a tiny tolerance because they are sums with a scaled size, which may round;
// the near edges must not go below zero at all.
void expectOnScreen(const Window& w) {
  const Bounds box = *w.screenBox();
  EXPECT_GE(box.left, 0);
  EXPECT_GE(box.top, 0);
  EXPECT_LE(box.right, kContentWidth + 1e-9);
  EXPECT_LE(box.bottom, kContentHeight + 1e-9);
}

// Windows and controls share one set of names, so a name is refused whichever kind holds it. A
// refused call changes nothing, which the old captions and the list of names show.
TEST_F(WindowTest, NamesAreUniqueAcrossWindowsAndControls) {
  ASSERT_TRUE(toolkit->newWindow(window("main")));
  LabelSpec label;
  label.name = "title";
  label.window = "main";
  label.caption = "First";
  ASSERT_TRUE(toolkit->newLabel(label));

  auto again = window("main");
  again.caption = "Second";
  EXPECT_FALSE(toolkit->newWindow(again));
  EXPECT_EQ(toolkit->caption("main"), "main") << "the existing window is untouched";

  auto named = window("title");
  EXPECT_FALSE(toolkit->newWindow(named)) << "a control holds that name";
  label.caption = "Other";
  EXPECT_FALSE(toolkit->newLabel(label));
  EXPECT_EQ(toolkit->caption("title"), "First");

  ButtonSpec button;
  button.name = "title";
  button.window = "main";
  EXPECT_FALSE(toolkit->newButton(button));
  // This name is free, so only the absent window can make the call fail, and the failure must not
  // leave the name taken.
  button.name = "orphan";
  button.window = "noSuchWindow";
  EXPECT_FALSE(toolkit->newButton(button)) << "a control needs its window";
  EXPECT_FALSE(toolkit->exists("orphan"));
  EXPECT_EQ(toolkit->names(), (std::vector<std::string>{"main", "title"}));

  EXPECT_FALSE(toolkit->destroy("nothing"));
  EXPECT_TRUE(toolkit->destroy("title"));
  EXPECT_TRUE(toolkit->newLabel(label)) << "a destroyed name may be used again";
}

TEST_F(WindowTest, DestroyingAWindowTakesItsControlsAndItsDisplayObjects) {
  // Counted before the window exists, so that an equal count at the end proves no display object
  // of the window or its switch is left behind.
  const std::size_t before = engine->stage().objectCount();
  ASSERT_TRUE(toolkit->newWindow(window("main")));
  SwitchSpec toggle;
  toggle.name = "toggle";
  toggle.window = "main";
  ASSERT_TRUE(toolkit->newSwitch(toggle));
  EXPECT_GT(engine->stage().objectCount(), before);
  EXPECT_TRUE(toolkit->destroy("main"));
  EXPECT_FALSE(toolkit->exists("toggle"));
  EXPECT_EQ(engine->stage().objectCount(), before);
  EXPECT_EQ(engine->stage().widgets().size(), 0u);
}

TEST_F(WindowTest, ATallWindowShrinksItsScaleToFitTheScreenAndItsContentFollows) {
  ASSERT_TRUE(toolkit->newWindow(window("tall", 600, 650)));
  ASSERT_TRUE(toolkit->newWindow(window("small", 300, 200)));
  for (const char* name : {"tall", "small"}) {
    LabelSpec label;
    label.name = std::string(name) + "Label";
    label.window = name;
    label.caption = "Text";
    label.x = 10;
    label.y = 10;
    label.width = 100;
    ASSERT_TRUE(toolkit->newLabel(label));
  }
  const Window& tall = *toolkit->findWindow("tall");
  // At the requested 1.5 the window would be 650 * 1.5 = 975 high, more than the 768 available, so
  // its scale drops to 768 / 650, about 1.18. The small window needs just 200 * 1.5 = 300 and
  // keeps its 1.5.
  EXPECT_DOUBLE_EQ(tall.effectiveScale(), 768.0 / 650.0);
  EXPECT_NEAR(boxOf(described("tall")).height(), 768, 1e-6);
  EXPECT_NEAR(boxOf(described("tall")).width(), 600 * 768.0 / 650.0, 1e-3);
  EXPECT_DOUBLE_EQ(toolkit->findWindow("small")->effectiveScale(), 1.5);

  // Controls sit and size by the window's own scale.
  const double s = tall.effectiveScale();
  const Bounds label = boxOf(described("tallLabel"));
  // The label's x of 10 counts from inside the window's margin of 20, and both are scaled: 30 *
  // 1.18 is about 35 on screen.
  EXPECT_NEAR(label.left - tall.origin().x, (20 + 10) * s, 1e-3);
  EXPECT_NEAR(label.width(), 100 * s, 1e-3);
  auto fontSize = [&](const std::string& control) {
    // Relies on a label being a group whose first child is its text; the reference casts throw if
    // that structure changes.
    const auto& group = dynamic_cast<const Group&>(*engine->stage().findVisible(control));
    return dynamic_cast<const Text&>(*group.at(0)).fontSize();
  };
  // Both labels use the same theme, so the ratio of their font sizes is the ratio of the window
  // scales and does not depend on the theme's number.
  EXPECT_NEAR(fontSize("tallLabel") / fontSize("smallLabel"), s / 1.5, 1e-9);
}

TEST_F(WindowTest, AWindowWithoutAHeightIsAsHighAsItsControlsButNotBelowItsLeastHeight) {
  // A height of 0 asks for one worked out from the controls, and it is worked out again as
  // controls are added.
  auto options = window("auto", 400, 0);
  ASSERT_TRUE(toolkit->newWindow(options));
  const double empty = toolkit->findWindow("auto")->size().height;
  ButtonSpec button;
  button.name = "low";
  button.window = "auto";
  button.y = 200;
  ASSERT_TRUE(toolkit->newButton(button));
  const Theme& theme = toolkit->theme("theme_2");
  // The button's top is at 200 below the caption bar and upper margin; its own height and the
  // lower margin complete the sum.
  EXPECT_DOUBLE_EQ(toolkit->findWindow("auto")->size().height,
                   theme.sizes.captionBar + 2 * options.margin + 200 + theme.sizes.button);
  EXPECT_GT(toolkit->findWindow("auto")->size().height, empty);

  options.name = "floor";
  options.leastHeight = 500;
  ASSERT_TRUE(toolkit->newWindow(options));
  button.name = "floorButton";
  button.window = "floor";
  ASSERT_TRUE(toolkit->newButton(button));
  // The button is still at y 200 and needs less than 500, so here the least height decides.
  EXPECT_DOUBLE_EQ(toolkit->findWindow("floor")->size().height, 500);
}

TEST_F(WindowTest, BottomPlacedButtonsShareTheBottomEdgeWithinTheMargin) {
  ASSERT_TRUE(toolkit->newWindow(window("w", 400, 300)));
  for (auto [name, placement] : {std::pair{"left", Placement::BottomLeftHalf}, {"right", Placement::BottomRightHalf}}) {
    ButtonSpec b;
    b.name = name;
    b.window = "w";
    b.caption = name;
    b.placement = placement;
    ASSERT_TRUE(toolkit->newButton(b));
  }
  const Window& w = *toolkit->findWindow("w");
  const double s = w.effectiveScale();
  const Bounds win = *w.screenBox();
  const Bounds left = boxOf(described("left"));
  const Bounds right = boxOf(described("right"));
  // The window fits at scale 1.5, so its margin of 20 is 30 on screen, measured from the window's
  // edges and not the screen's.
  EXPECT_NEAR(left.left, win.left + 20 * s, 1e-6);
  EXPECT_NEAR(right.right, win.right - 20 * s, 1e-6);
  EXPECT_NEAR(left.bottom, win.bottom - 20 * s, 1e-6);
  EXPECT_NEAR(right.bottom, left.bottom, 1e-6);
  EXPECT_NEAR(left.width(), right.width(), 1e-6);
  EXPECT_LT(left.right, right.left) << "a gap between them";
}

TEST_F(WindowTest, ADraggedWindowFollowsGlidesOnSlowingBySevenTenthsAndStaysOnScreen) {
  auto options = window("drag", 300, 200);
  options.drag = DragAxes::Both;
  ASSERT_TRUE(toolkit->newWindow(options));
  Window& w = *toolkit->findWindow("drag");
  const Point start = w.origin();
  const Point grip{start.x + 100, start.y + 10};  // on the caption bar
  // Taken before the drag, as the baseline for checking that the glide removes its frame listener
  // when it ends.
  const std::size_t idleListeners = engine->scheduler().frameListenerCount();

  // 6 px a frame to the right, then released while moving.
  drag(grip, {grip.x + 60, grip.y}, 10);
  EXPECT_NEAR(w.origin().x, start.x + 60, 1e-6);
  EXPECT_NEAR(w.origin().y, start.y, 1e-6);
  ASSERT_TRUE(w.isGliding());
  std::vector<double> steps;
  double last = w.origin().x;
  // The bound of 30 frames keeps a glide that never stops from hanging the test; the check after
  // the loop then reports it.
  for (int i = 0; i < 30 && w.isGliding(); ++i) {
    frames(1);
    steps.push_back(w.origin().x - last);
    last = w.origin().x;
  }
  EXPECT_FALSE(w.isGliding()) << "it comes to rest";
  EXPECT_EQ(engine->scheduler().frameListenerCount(), idleListeners) << "and costs nothing at rest";
  ASSERT_GE(steps.size(), 3u);
  EXPECT_NEAR(steps[0], 6, 0.01) << "it keeps the release speed at first";
  // Comparing neighbouring steps tests the slowing itself, whatever the first speed was: 6, then
  // 4.2, then 2.94.
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], 0.7, 1e-6) << i;
  // A last step under 0.5 / 0.7, about 0.714, means the following one would be under 0.5. From 6
  // the steps shrink to about 1.01 and 0.71, and one more would be 0.49.
  EXPECT_LT(steps.back(), 0.5 / 0.7 + 1e-9);
  const double rest = w.origin().x;
  frames(10);
  EXPECT_EQ(w.origin().x, rest);

  // Flung hard at the bottom right corner: it stops at the screen's edges.
  const Point now{w.origin().x + 100, w.origin().y + 10};
  // The touch moves 500 px a frame and ends far outside the screen, so both the drag and any glide
  // after it have to be limited.
  drag(now, {now.x + 2000, now.y + 2000}, 4);
  expectOnScreen(w);
  // The box is checked on every frame, because a window that overshot and came back would pass a
  // check made at the end alone.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    expectOnScreen(w);
  }
  EXPECT_NEAR(w.screenBox()->right, kContentWidth, 1e-6);
  EXPECT_NEAR(w.screenBox()->bottom, kContentHeight, 1e-6);
  EXPECT_FALSE(w.isGliding());
}

TEST_F(WindowTest, DraggingFollowsOnlyTheAllowedAxisAndAReleaseAtRestDoesNotGlide) {
  auto options = window("sideways", 300, 200);
  options.drag = DragAxes::Horizontal;
  ASSERT_TRUE(toolkit->newWindow(options));
  Window& w = *toolkit->findWindow("sideways");
  const Point start = w.origin();
  const Point grip{start.x + 50, start.y + 50};  // on the empty panel
  engine->touchBegan(grip);
  frames(1);
  // The move goes 40 left and 80 down in one touch; the window must take the first part and drop
  // the second.
  engine->touchMoved({grip.x - 40, grip.y + 80});
  EXPECT_NEAR(w.origin().x, start.x - 40, 1e-6);
  EXPECT_EQ(w.origin().y, start.y);
  // The last move was 40 px in a single frame, fast enough to glide. The pause has to cancel that
  // speed even though no further move arrives.
  advance(300);  // held still before letting go
  engine->touchEnded({grip.x - 40, grip.y + 80});
  EXPECT_FALSE(w.isGliding());

  ASSERT_TRUE(toolkit->newWindow(window("fixed", 300, 200)));
  Window& fixed = *toolkit->findWindow("fixed");
  const Point at = fixed.origin();
  // Starts on the caption bar and moves in both directions, a drag that would carry a window with
  // axes allowed.
  drag({at.x + 150, at.y + 10}, {at.x + 250, at.y + 110}, 5);
  EXPECT_EQ(fixed.origin(), at) << "no drag axes: it stays";
}

TEST_F(WindowTest, TouchesOnAWindowNeverReachTheSceneBelow) {
  int sceneTaps = 0;
  auto below = engine->display().newRect(&engine->stage().scenes(), 1024, 768);
  // Anchored at its top left corner, the rectangle covers the content area from the origin, so
  // every tap that gets past a window is counted.
  below->anchorX = below->anchorY = 0;
  makeTappable(*below, {[&] { ++sceneTaps; }, nullptr});
  ASSERT_TRUE(toolkit->newWindow(window("cover", 300, 200)));
  LabelSpec label;
  label.name = "words";
  label.window = "cover";
  label.caption = "Words";
  ASSERT_TRUE(toolkit->newLabel(label));
  const Bounds box = *toolkit->findWindow("cover")->screenBox();

  // The points cover parts with no tap action of their own, where the window itself has to take
  // the touch. The label matters most: it ignores touches, and they must not fall through it to
  // the scene.
  const Point points[] = {{box.left + 5, box.top + 5},                   // caption bar
                          {(box.left + box.right) / 2, box.bottom - 5},  // empty panel
                          centre("words"),                               // a control that takes no touches
                          {box.right - 3, (box.top + box.bottom) / 2}};
  for (const Point& p : points) tap(p);
  EXPECT_EQ(sceneTaps, 0);
  // Proves that the rectangle does answer taps, without which the zero above would mean nothing.
  tap({box.left - 20, box.top - 20});
  EXPECT_EQ(sceneTaps, 1) << "outside the window the scene takes it";
}

TEST_F(WindowTest, NewerWindowsLieAboveOlderOnes) {
  std::vector<std::string> released;
  for (const char* name : {"older", "newer"}) {
    ASSERT_TRUE(toolkit->newWindow(window(name, 300, 200)));
    ButtonSpec b;
    b.name = std::string(name) + "Button";
    b.window = name;
    b.caption = name;
    // `name` is captured by value because the loop variable is gone by the time the button is
    // tapped.
    b.onRelease = [&released, name] { released.push_back(name); };
    ASSERT_TRUE(toolkit->newButton(b));
  }
  tap(centre("olderButton"));  // both are centred: the same spot
  // Comparing the whole list also shows that the older button did not get the same tap.
  EXPECT_EQ(released, std::vector<std::string>{"newer"});
}

TEST_F(WindowTest, TheCloseButtonDestroysTheWindowAndReportsIt) {
  int closed = 0;
  auto options = window("closable", 300, 200);
  options.closeButton = true;
  options.onClose = [&] { ++closed; };
  ASSERT_TRUE(toolkit->newWindow(options));
  // The close button is a part of the window and not a widget with a name of its own, so it is
  // found as a display object called after the window.
  tap(partCentre("closable.close"));
  EXPECT_FALSE(toolkit->exists("closable"));
  EXPECT_EQ(closed, 1);
}

TEST_F(WindowTest, WithoutACloseButtonOnlyItsOwnButtonClosesIt) {
  ASSERT_TRUE(toolkit->newWindow(window("modal", 300, 200)));
  EXPECT_EQ(engine->stage().findVisible("modal.close"), nullptr);
  ButtonSpec ok;
  ok.name = "ok";
  ok.window = "modal";
  ok.caption = "OK";
  ok.placement = Placement::BottomFull;
  ok.onRelease = [this] { toolkit->destroy("modal"); };
  ASSERT_TRUE(toolkit->newButton(ok));
  const Bounds box = *toolkit->findWindow("modal")->screenBox();
  // A tap 15 px in from the top right corner must do nothing here, which goes further than finding
  // no visible part of that name.
  tap({box.right - 15, box.top + 15});  // where a close button would be
  EXPECT_TRUE(toolkit->exists("modal"));
  tap(centre("ok"));
  EXPECT_FALSE(toolkit->exists("modal"));
  EXPECT_FALSE(toolkit->exists("ok"));
}

TEST_F(WindowTest, DescriptionsGiveEveryWidgetWithItsKindCaptionStateAndBox) {
  auto options = window("panel", 400, 0);
  options.caption = "Settings";
  // The position is the window's top left corner in screen units and is not scaled, whereas the
  // size is.
  options.position = Point{40, 60};
  ASSERT_TRUE(toolkit->newWindow(options));
  LabelSpec label;
  label.name = "heading";
  label.window = "panel";
  label.caption = "Options";
  ASSERT_TRUE(toolkit->newLabel(label));
  TextSpec text;
  text.name = "body";
  text.window = "panel";
  text.text = "Some words";
  text.y = 30;
  ASSERT_TRUE(toolkit->newText(text));
  SwitchSpec toggle;
  toggle.name = "hand";
  toggle.window = "panel";
  toggle.captionOn = "Left Handed On";
  toggle.captionOff = "Left Handed Off";
  toggle.y = 60;
  ASSERT_TRUE(toolkit->newSwitch(toggle));
  SliderSpec slider;
  slider.name = "loop";
  slider.window = "panel";
  slider.value = 7;
  slider.y = 100;
  ASSERT_TRUE(toolkit->newSlider(slider));
  ButtonSpec button;
  button.name = "save";
  button.window = "panel";
  button.caption = "Save";
  button.placement = Placement::BottomLeftHalf;
  ASSERT_TRUE(toolkit->newButton(button));
  auto data = std::make_shared<ListData>();
  data->rows = {{17, "Guitar", {}}, {17, "Bass", {}}};
  ListSpec list;
  list.name = "instruments";
  list.window = "panel";
  list.data = data;
  list.y = 140;
  list.height = 120;
  ASSERT_TRUE(toolkit->newList(list));

  const auto all = toolkit->describeWidgets();
  ASSERT_EQ(all.size(), 7u);
  std::vector<std::string> kinds;
  for (const auto& w : all) kinds.push_back(w["kind"]);
  // The kinds come back in the order in which the widgets were made, with the window first, so
  // this vector must follow the calls above.
  EXPECT_EQ(kinds, (std::vector<std::string>{"window", "label", "text", "switch", "slider", "button", "list"}));

  const auto win = described("panel");
  EXPECT_EQ(win["caption"], "Settings");
  const double s = toolkit->findWindow("panel")->effectiveScale();
  const double height = toolkit->findWindow("panel")->size().height;
  // Half the width of 400 is scaled and added to the unscaled corner. The height was left at 0 in
  // the spec, so the next check reads the worked out one from the window.
  EXPECT_DOUBLE_EQ(win["x"], 40 + 200 * s);
  EXPECT_NEAR(win["y"].get<double>(), 60 + height * s / 2, 1e-3);
  EXPECT_DOUBLE_EQ(win["width"], 400 * s);
  EXPECT_EQ(described("heading")["caption"], "Options");
  EXPECT_EQ(described("body")["caption"], "Some words");
  // The switch was given no state and starts off, so its description carries the off caption.
  EXPECT_EQ(described("hand")["caption"], "Left Handed Off");
  EXPECT_EQ(described("hand")["state"], false);
  EXPECT_EQ(described("loop")["value"], 7);
  EXPECT_EQ(described("save")["caption"], "Save");
  // With no row chosen, the list's caption is that of its first row, and its value of 2 matches
  // the two rows.
  EXPECT_EQ(described("instruments")["caption"], "Guitar");
  EXPECT_EQ(described("instruments")["value"], 2);
  EXPECT_DOUBLE_EQ(described("instruments")["height"], 120 * s);
  for (const auto& w : all) {
    const Bounds box = boxOf(w);
    EXPECT_GE(box.left, 40 - 1e-6) << w["name"];
    EXPECT_LE(box.right, 40 + 400 * s + 1e-6) << w["name"];
    // The point that taps aim at has to agree with the described centre, or a script and a test
    // would touch different places.
    const Point c = toolkit->centreOf(w["name"]).value_or(Point{-1, -1});
    EXPECT_NEAR(c.x, w["x"].get<double>(), 1e-3) << w["name"];
    EXPECT_NEAR(c.y, w["y"].get<double>(), 1e-3) << w["name"];
  }
  EXPECT_FALSE(toolkit->centreOf("nothing").has_value());
}

TEST_F(WindowTest, CaptionsChangeOnWindowsLabelsTextsAndButtons) {
  ASSERT_TRUE(toolkit->newWindow(window("w", 400, 0)));
  LabelSpec label;
  label.name = "label";
  label.window = "w";
  ASSERT_TRUE(toolkit->newLabel(label));
  ButtonSpec button;
  button.name = "button";
  button.window = "w";
  button.y = 40;
  ASSERT_TRUE(toolkit->newButton(button));
  TextSpec text;
  text.name = "text";
  text.window = "w";
  text.text = "short";
  text.y = 90;
  ASSERT_TRUE(toolkit->newText(text));
  SwitchSpec toggle;
  toggle.name = "toggle";
  toggle.window = "w";
  toggle.y = 130;
  ASSERT_TRUE(toolkit->newSwitch(toggle));
  // The window has no fixed height, so a control that gets taller later has to change this number.
  const double before = toolkit->findWindow("w")->size().height;

  for (const char* name : {"w", "label", "button"}) {
    ASSERT_TRUE(toolkit->setCaption(name, std::string("New ") + name)) << name;
    EXPECT_EQ(described(name)["caption"], std::string("New ") + name);
  }
  // The descriptions could be right while the screen still showed the old words, so the texts on
  // the stage are checked as well.
  const auto texts = engine->stage().visibleTexts();
  for (const char* shown : {"New w", "New label", "New button"}) {
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t->text() == shown; })) << shown;
  }
  // The 400 letters have no space to break at, so this covers a word wider than the line as well
  // as ordinary wrapping.
  ASSERT_TRUE(toolkit->setCaption("text", std::string(400, 'x') + " and many more words to wrap onto lines"));
  EXPECT_GT(toolkit->findWindow("w")->size().height, before) << "a longer text makes the window grow";
  EXPECT_FALSE(toolkit->setCaption("toggle", "no")) << "a switch's captions follow its state";
  EXPECT_FALSE(toolkit->setCaption("nothing", "no"));
}

}  // namespace
}  // namespace engine::testing
