/*
 * Builds small display trees through a DisplayFactory and checks how groups order, move, release,
 * search and measure their children. The fixture declares its scheduler before the factory,
 * because the factory's initializer takes it. Child order is read back as a list of names from
 * back to front, so the last name is the topmost object.
 */
#include <gtest/gtest.h>

#include "engine/display/DisplayFactory.h"
#include "engine/display/Stage.h"
#include "support/FixedMetrics.h"

namespace engine {
namespace {

class GroupTest : public ::testing::Test {
 protected:
  Scheduler scheduler;
  DisplayFactory factory{scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr};

  std::vector<std::string> names(const Group& g) {
    std::vector<std::string> out;
    for (const auto& c : g.children()) out.push_back(c->name());
    return out;
  }
  std::shared_ptr<Rectangle> rect(Group* parent, const std::string& name) {
    auto r = factory.newRect(parent, 10, 10);
    r->setName(name);
    return r;
  }
};

TEST_F(GroupTest, InsertOrderingAndFrontBack) {
  auto g = factory.newGroup();
  auto a = rect(g.get(), "a");
  auto b = rect(g.get(), "b");
  auto c = rect(g.get(), "c");
  EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "b", "c"}));
  a->toFront();
  EXPECT_EQ(names(*g), (std::vector<std::string>{"b", "c", "a"}));
  c->toBack();
  EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "b", "a"}));
  // The object is already in this group, so it changes place instead of appearing twice: from c,
  // b, a it is taken out, leaving c, b, and then lands at zero-based index 1.
  g->insertAt(1, a);
  EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(GroupTest, InsertingIntoAnotherGroupMovesTheObject) {
  auto first = factory.newGroup();
  auto second = factory.newGroup();
  auto a = rect(first.get(), "a");
  second->insert(a);
  EXPECT_EQ(first->size(), 0u);
  EXPECT_EQ(a->parent(), second.get());
  a->removeSelf();
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(second->size(), 0u);
}

TEST_F(GroupTest, ObjectsCanRemoveThemselvesWhileTheTreeIsWalked) {
  auto g = factory.newGroup();
  for (const char* n : {"a", "b", "c", "d"}) rect(g.get(), n);
  std::vector<std::string> visited;
  // The loop must go on over the children it started with. At "b" the group shrinks to a, c, d, so
  // at(2) takes out "d" as well, yet both "c" and "d" are still reached.
  for (const auto& child : g->children()) {
    visited.push_back(child->name());
    if (child->name() == "b") {
      child->removeSelf();
      g->at(g->size() - 1)->removeSelf();  // and the last one, not visited yet
    }
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "c"}));
}

TEST_F(GroupTest, FindVisiblePrefersTheTopmostAndSkipsHiddenBranches) {
  Stage stage;
  auto scene = factory.newGroup(&stage.scenes());
  auto low = rect(scene.get(), "button");
  low->x = 1;
  auto high = rect(&stage.overlay(), "button");
  high->x = 2;
  EXPECT_EQ(stage.findVisible("button"), high);
  stage.overlay().visible = false;
  EXPECT_EQ(stage.findVisible("button"), low);
  // Zero alpha on an ancestor hides the whole branch, just as a cleared visible flag does.
  scene->alpha = 0;
  EXPECT_EQ(stage.findVisible("button"), nullptr);
}

TEST_F(GroupTest, GroupBoundsCoverRotatedAndMovedChildren) {
  auto g = factory.newGroup();
  auto r = factory.newRect(g.get(), 100, 20);
  r->x = 50;
  r->rotation = 90;  // now 20 wide, 100 high, centred on (50, 0)
  const Bounds b = g->localBounds();
  // The rotation goes through floating-point sine and cosine, hence a tolerance instead of exact
  // equality.
  EXPECT_NEAR(b.left, 40, 1e-9);
  EXPECT_NEAR(b.right, 60, 1e-9);
  EXPECT_NEAR(b.top, -50, 1e-9);
  EXPECT_NEAR(b.bottom, 50, 1e-9);
}

}  // namespace
}  // namespace engine
