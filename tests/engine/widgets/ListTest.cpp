/*
 * Exercises a scrolling list through touches and the toolkit: revealing and selecting rows,
 * dragging, sliding between lists, editing and the header toggle. The fixture builds a window with
 * one list and records what its callbacks deliver. The tests hold on to the same row data the list
 * shows, so they can check identity and see deletions directly. Selections and toggle changes
 * arrive on a later timer pass, so a test must advance time after a tap before looking at them.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/widgets/ListWidget.h"

namespace engine::testing {
namespace {

// The data pointer is kept for comparing identity and does not keep the list data alive.
struct Selection {
  std::string list;
  std::string caption;
  int position = 0;
  const ListData* shown = nullptr;
};

// Numbers the captions from 1, matching the positions the callbacks report: rows("Lesson", 3)
// holds "Lesson 1" to "Lesson 3", and "Lesson 3" is at vector index 2.
std::shared_ptr<ListData> rows(const std::string& prefix, int count, int icon = 29) {
  auto data = std::make_shared<ListData>();
  for (int i = 1; i <= count; ++i)
    data->rows.push_back({icon, prefix + " " + std::to_string(i), {{"index", std::to_string(i)}}});
  return data;
}

class ListTest : public WidgetTest {
 protected:
  // Call it once per test, as the window and list names are fixed. A failed ASSERT in here returns
  // from this helper alone, and the calling test carries on with list still null.
  void make(std::shared_ptr<ListData> data, bool editable = false) {
    ASSERT_TRUE(toolkit->newWindow(window("lessons", 420, 420)));
    ListSpec options;
    options.name = "list";
    options.window = "lessons";
    options.data = std::move(data);
    options.fontSize = 12;
    options.editable = editable;
    // Stores the address of the data passed in, so a test can tell which list was showing when the
    // row was chosen.
    options.onSelect = [this](const std::string& name, const ListData& shown, const ListRow& row, int position) {
      selections.push_back({name, row.caption, position, &shown});
    };
    options.onDelete = [this](const std::string&, const ListData&, const ListRow& row, int position) {
      deleted.push_back(row.caption + " @" + std::to_string(position));
    };
    ASSERT_TRUE(toolkit->newList(options));
    list = static_cast<ListWidget*>(toolkit->findWidget("list"));
  }
  // Scrolls the list as needed to bring the row into view, so take the point just before touching
  // it: an earlier point may be stale after another reveal. Empty when no caption matches.
  std::optional<Point> rowPoint(const std::string& caption) { return toolkit->revealRow(caption); }

  ListWidget* list = nullptr;
  std::vector<Selection> selections;
  std::vector<std::string> deleted;
};

TEST_F(ListTest, ItShowsItsRowsCentredInTheWindow) {
  auto data = rows("Lesson", 85);
  make(data);
  // For a list, the description gives the first row's caption and, as its value, the number of
  // rows.
  const auto box = described("list");
  EXPECT_EQ(box["caption"], "Lesson 1");
  EXPECT_EQ(box["value"], 85);
  const auto win = described("lessons");
  EXPECT_DOUBLE_EQ(box["x"], win["x"]);
  EXPECT_GE(box["y"].get<double>(), win["y"].get<double>()) << "centred below the caption bar";
  for (const char* caption : {"Lesson 1", "Lesson 2"}) {
    const auto texts = engine->stage().visibleTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t->text() == caption; }));
  }
}

TEST_F(ListTest, RevealingTheEightyFifthRowScrollsItIntoViewAndATapSelectsItAPassLater) {
  auto data = rows("Lesson", 85);
  make(data);
  EXPECT_EQ(list->scrollOffset(), 0);
  // The offset starts at 0 and becomes negative as the list scrolls down. The returned point must
  // lie strictly inside the list's box, or the tap below would miss the row.
  const auto p = rowPoint("Lesson 85");
  ASSERT_TRUE(p.has_value());
  EXPECT_LT(list->scrollOffset(), 0) << "scrolled down";
  const auto box = described("list");
  const double top = box["y"].get<double>() - box["height"].get<double>() / 2;
  const double bottom = box["y"].get<double>() + box["height"].get<double>() / 2;
  EXPECT_GT(p->y, top);
  EXPECT_LT(p->y, bottom);

  tap(*p);
  EXPECT_TRUE(selections.empty()) << "delivered from the next timer pass";
  frames(1);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].list, "list");
  EXPECT_EQ(selections[0].caption, "Lesson 85");
  EXPECT_EQ(selections[0].position, 85);
  // Same object, not an equal copy: the callback gets the data the test handed over.
  EXPECT_EQ(selections[0].shown, data.get());

  EXPECT_FALSE(rowPoint("Lesson 86").has_value());
  EXPECT_FALSE(rowPoint("Lesson").has_value()) << "the caption must match exactly";
}

TEST_F(ListTest, ADragScrollsTheListAndSelectsNothing) {
  make(rows("Lesson", 85));
  const auto box = described("list");
  const Point middle{box["x"], box["y"]};
  // Taken before the drag, as the glide is driven by a frame listener. Returning to this count
  // proves the listener was removed and not left running.
  const std::size_t idleListeners = engine->scheduler().frameListenerCount();
  drag(middle, {middle.x, middle.y - 200}, 8);
  frames(120);
  EXPECT_EQ(engine->scheduler().frameListenerCount(), idleListeners) << "the glide has ended";
  // The finger moved up by 200, so following it alone gives -200; the tiny margin absorbs
  // rounding.
  EXPECT_LT(list->scrollOffset(), -200 + 1e-6) << "followed the finger, then glided on";
  EXPECT_TRUE(selections.empty());

  // A touch that wanders a little and comes back is still a tap.
  const Point p = *rowPoint("Lesson 40");
  engine->touchBegan(p);
  engine->touchMoved({p.x + 3, p.y + 2});
  engine->touchEnded(p);
  frames(1);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].position, 40);
}

TEST_F(ListTest, TheBackControlSlidesBackToTheParentList) {
  auto instruments = rows("Instrument", 3, 17);
  auto lessons = rows("Lesson", 10);
  // The parent link is what makes the back control appear once this list is shown.
  lessons->parentList = instruments;
  make(instruments);
  EXPECT_EQ(engine->stage().findVisible("list.back"), nullptr) << "no parent, no back control";

  ASSERT_TRUE(toolkit->slideTo("list", lessons, SlideDirection::Forward));
  // The toolkit names the new list as soon as the slide starts, although both are still moving on
  // screen.
  EXPECT_EQ(toolkit->shownList("list"), lessons);
  EXPECT_TRUE(list->isSliding());
  frames(60);
  EXPECT_FALSE(list->isSliding());
  EXPECT_EQ(described("list")["caption"], "Lesson 1");

  tap(partCentre("list.back"));
  EXPECT_EQ(toolkit->shownList("list"), instruments);
  frames(60);
  EXPECT_FALSE(list->isSliding());
  EXPECT_EQ(described("list")["caption"], "Instrument 1");
  EXPECT_EQ(engine->stage().findVisible("list.back"), nullptr);
  tap(*rowPoint("Instrument 2"));
  frames(1);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_EQ(selections[0].shown, instruments.get());
  EXPECT_EQ(selections[0].position, 2);
}

TEST_F(ListTest, ASlideMovesTheShownListOutOneWayAndTheNewOneInFromTheOther) {
  auto first = rows("First", 5);
  auto second = rows("Second", 5);
  make(first);
  const std::size_t idleListeners = engine->scheduler().frameListenerCount();
  // Multiplying an x by the sign makes one pair of checks serve both directions. Going forward, a
  // shown list at -50 gives 50 and a new one at 370 gives -370.
  struct Case {
    SlideDirection direction;
    double leavingSign;  // which way the shown list goes
  };
  for (const Case c : {Case{SlideDirection::Forward, -1}, Case{SlideDirection::Back, 1}}) {
    // Picks whichever list is not showing: the first round goes from first to second, the next
    // round goes back.
    auto next = toolkit->shownList("list") == first ? second : first;
    auto before = engine->stage().findVisible("list.rows");
    ASSERT_NE(before, nullptr);
    toolkit->slideTo("list", next, c.direction);
    // Few enough frames to stop in mid-slide, where both groups exist and have left their resting
    // places.
    frames(6);
    ASSERT_TRUE(list->isSliding());
    std::vector<double> xs;
    // The outgoing rows come first among the parent's children and the incoming rows second.
    for (const auto& child : dynamic_cast<const Group&>(*before->parent()).children()) xs.push_back(child->x);
    ASSERT_EQ(xs.size(), 2u) << "both lists show while sliding";
    EXPECT_GT(xs[0] * c.leavingSign, 0) << "the shown list leaves";
    EXPECT_LT(xs[1] * c.leavingSign, 0) << "the new list comes from the other side";
    tap(centre("list"));  // ignored while sliding
    frames(60);
    EXPECT_FALSE(list->isSliding());
    EXPECT_TRUE(selections.empty());
    // The new rows must rest at exactly 0, and the slide's frame listener must be gone too.
    EXPECT_EQ(engine->stage().findVisible("list.rows")->x, 0);
    EXPECT_EQ(engine->scheduler().frameListenerCount(), idleListeners);
  }
  toolkit->show("list", first);
  EXPECT_FALSE(list->isSliding()) << "show replaces at once";
  EXPECT_EQ(described("list")["caption"], "First 1");
}

TEST_F(ListTest, EditingDeletesRowsFromTheSharedDataUntilQuitEditing) {
  auto data = rows("Lesson", 30);
  make(data, true);
  EXPECT_EQ(engine->stage().findVisible("list.delete.1"), nullptr);
  // Scrolls away from the top first, since an offset of 0 could not show that entering edit mode
  // keeps the position.
  ASSERT_TRUE(rowPoint("Lesson 25"));
  const double scrolled = list->scrollOffset();
  ASSERT_LT(scrolled, 0);
  tap(partCentre("list.edit"));
  EXPECT_EQ(toolkit->isEditing("list"), true);
  EXPECT_EQ(list->scrollOffset(), scrolled) << "the rows stay where they were";
  EXPECT_EQ(engine->stage().findVisible("list.edit"), nullptr);
  const auto texts = engine->stage().visibleTexts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t->text() == "Quit Editing"; }));

  tap(*rowPoint("Lesson 3"));
  frames(1);
  EXPECT_TRUE(selections.empty()) << "no selection while editing";

  // The number in the part's name is the row's current position. Deleting 2 removes "Lesson 2" and
  // moves "Lesson 3" up to index 1.
  tap(partCentre("list.delete.2"));
  ASSERT_EQ(data->rows.size(), 29u) << "removed from the app's own data";
  EXPECT_EQ(data->rows[1].caption, "Lesson 3");
  // The callback reports the position the row had before it was removed.
  EXPECT_EQ(deleted, std::vector<std::string>{"Lesson 2 @2"});
  EXPECT_EQ(described("list")["value"], 29);
  // Position 1 is still "Lesson 1", so "Lesson 3" now leads the data.
  tap(partCentre("list.delete.1"));
  EXPECT_EQ(data->rows.front().caption, "Lesson 3");
  EXPECT_EQ(described("list")["caption"], "Lesson 3");

  tap(partCentre("list.quitEditing"));
  EXPECT_EQ(toolkit->isEditing("list"), false);
  EXPECT_EQ(engine->stage().findVisible("list.quitEditing"), nullptr);
  EXPECT_EQ(engine->stage().findVisible("list.delete.1"), nullptr);
  tap(*rowPoint("Lesson 4"));
  frames(1);
  ASSERT_EQ(selections.size(), 1u);
  // With lessons 1 and 2 gone, "Lesson 4" is second.
  EXPECT_EQ(selections[0].position, 2);
}

TEST_F(ListTest, EditingIsOnlyForEditableLists) {
  make(rows("Lesson", 5));
  EXPECT_EQ(engine->stage().findVisible("list.edit"), nullptr);
  EXPECT_FALSE(toolkit->setEditing("list", true));
  EXPECT_EQ(toolkit->isEditing("list"), false);
}

TEST_F(ListTest, TheListCanBeDestroyedFromItsOwnSelection) {
  make(rows("Lesson", 5));
  // The list made by the helper is destroyed below, so the fixture's pointer is cleared before it
  // can dangle.
  list = nullptr;
  ListSpec closing;
  closing.name = "closing";
  closing.window = "lessons";
  closing.data = rows("Close", 2);
  closing.y = 0;
  closing.height = 60;
  toolkit->destroy("list");
  // Destroys the whole window while the list inside it is still delivering the selection, so the
  // delivery must survive its own list going away.
  closing.onSelect = [this](const std::string&, const ListData&, const ListRow&, int) { toolkit->destroy("lessons"); };
  ASSERT_TRUE(toolkit->newList(closing));
  tap(*rowPoint("Close 1"));
  frames(1);
  EXPECT_FALSE(toolkit->exists("lessons"));
  EXPECT_FALSE(toolkit->exists("closing"));
}

TEST_F(ListTest, TheHeaderToggleFlipsAPassLaterShowsItsStateAndHidesWhileEditing) {
  ASSERT_TRUE(toolkit->newWindow(window("lessons", 420, 420)));
  std::vector<bool> changes;
  ListSpec options;
  options.name = "list";
  options.window = "lessons";
  options.data = rows("Lesson", 5);
  options.editable = true;
  // Off shows the first caption and on the second; the toggle starts off.
  options.headerToggle = ListHeaderToggle{"Sort: A", "Sort: B", false, [&](bool on) { changes.push_back(on); }};
  ASSERT_TRUE(toolkit->newList(options));
  // Finds the toggle's text by its prefix, since rfind from position 0 matches at the start alone.
  // Gives an empty string when no such text is visible.
  auto caption = [this] {
    const auto texts = engine->stage().visibleTexts();
    for (const auto& t : texts) {
      if (t->text().rfind("Sort: ", 0) == 0) return t->text();
    }
    return std::string();
  };
  EXPECT_EQ(caption(), "Sort: A");
  EXPECT_EQ(described("list")["toggle"], false);
  tap(partCentre("list.toggle"));
  EXPECT_TRUE(changes.empty()) << "not from inside the touch";
  // Runs the pending timer pass without letting time go by.
  advance(0);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  EXPECT_EQ(caption(), "Sort: B");
  EXPECT_EQ(described("list")["toggle"], true);
  tap(partCentre("list.toggle"));
  advance(0);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(caption(), "Sort: A");
  ASSERT_TRUE(toolkit->setEditing("list", true));
  EXPECT_EQ(engine->stage().findVisible("list.toggle"), nullptr) << "hidden while editing";
  ASSERT_TRUE(toolkit->setEditing("list", false));
  EXPECT_EQ(caption(), "Sort: A") << "its state kept across the rebuild";
}

}  // namespace
}  // namespace engine::testing
