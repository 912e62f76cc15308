// Escape and Back on windows: the topmost one with a way out takes the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"

namespace engine::testing {
namespace {

// CloseBox sets the spec's closeButton; BackButton and MissingBackButton both set backButton to
// the window's ".cancel" name, but the latter creates its button as ".other", so the name finds
// nothing. None sets neither, although its window still holds a ".cancel" button.
enum class WayOut { None, CloseBox, BackButton, MissingBackButton };

struct Stacked {
  std::string name;
  WayOut way;
};

struct BackCase {
  const char* what;
  std::vector<Stacked> windows;  // oldest first
  Key key;
  bool taken;
  std::vector<std::string> left;     // the windows still open after
  std::vector<std::string> pressed;  // back buttons released, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description on failure
// instead of the struct's raw bytes.
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.what; }

class BackKey : public WidgetTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, TheTopmostWindowWithAWayOutTakesIt) {
  const BackCase& c = GetParam();
  std::vector<std::string> pressed;
  // Windows are made in list order, which leaves the last one on top.
  for (const Stacked& s : c.windows) {
    WindowSpec spec = window(s.name, 300, 200);
    spec.closeButton = s.way == WayOut::CloseBox;
    if (s.way == WayOut::BackButton || s.way == WayOut::MissingBackButton) spec.backButton = s.name + ".cancel";
    ASSERT_TRUE(toolkit->newWindow(spec));
    ButtonSpec button;
    button.name = s.way == WayOut::MissingBackButton ? s.name + ".other" : s.name + ".cancel";
    button.window = s.name;
    button.caption = "Cancel";
    // The name is copied into the callback, while pressed is a local of the test body. The
    // callback destroys the window that holds the very button being released.
    button.onRelease = [this, &pressed, name = s.name] {
      pressed.push_back(name);
      toolkit->destroy(name);
    };
    ASSERT_TRUE(toolkit->newButton(button));
  }
  EXPECT_EQ(engine->keys().dispatch(c.key), c.taken);
  std::vector<std::string> left;
  // Walking the case's windows in creation order gives the survivors oldest first, the order the
  // expected list uses.
  for (const Stacked& s : c.windows) {
    if (toolkit->exists(s.name)) left.push_back(s.name);
  }
  EXPECT_EQ(left, c.left);
  EXPECT_EQ(pressed, c.pressed);
}

// With "a" (BackButton) under "b" (None), Escape skips "b" and releases "a.cancel": left is {"b"}
// and pressed is {"a"}. Closing by a close box leaves pressed empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackKey,
    ::testing::Values(
        BackCase{"no window", {}, Key::Escape, false, {}, {}},
        BackCase{"a close box closes", {{"a", WayOut::CloseBox}}, Key::Escape, true, {}, {}},
        BackCase{"Back closes too", {{"a", WayOut::CloseBox}}, Key::Back, true, {}, {}},
        BackCase{"a back button is pressed", {{"a", WayOut::BackButton}}, Key::Back, true, {}, {"a"}},
        BackCase{"a window with no way out stays", {{"a", WayOut::None}}, Key::Escape, false, {"a"}, {}},
        BackCase{
            "a back button of another name is none", {{"a", WayOut::MissingBackButton}}, Key::Escape, false, {"a"}, {}},
        BackCase{"only the topmost goes",
                 {{"a", WayOut::BackButton}, {"b", WayOut::CloseBox}},
                 Key::Escape,
                 true,
                 {"a"},
                 {}},
        BackCase{"one with no way out above is passed over",
                 {{"a", WayOut::BackButton}, {"b", WayOut::None}},
                 Key::Escape,
                 true,
                 {"b"},
                 {"a"}},
        BackCase{"other keys leave windows be", {{"a", WayOut::CloseBox}}, Key::Left, false, {"a"}, {}},
        BackCase{"F11 leaves windows be", {{"a", WayOut::BackButton}}, Key::F11, false, {"a"}, {}}));

}  // namespace
}  // namespace engine::testing
