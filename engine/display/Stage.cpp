/*
 * Builds a root with three layers and answers queries by walking that tree recursively. Touch
 * queries go front to back and carry the accumulated transform down, to test the point in each
 * object's own space; name and text queries go in drawing order and ignore position.
 */
#include "engine/display/Stage.h"

#include "engine/display/ScrollView.h"

namespace engine {

namespace {

// Returns whether the point hit the object or something in it, and appends the hit objects that
// have a handler. Children come before their parent, the last drawn first, so out runs topmost
// first. A group without a handler still passes the hit up to its parent.
bool collectCandidates(const DisplayPtr& object, const Affine& parentWorld, Point p, std::vector<DisplayPtr>& out) {
  if (!object->visible || object->alpha <= 0) return false;
  const Affine world = parentWorld * object->localTransform();
  if (!world.invertible()) return false;
  const Point local = world.inverted().apply(p);
  bool hit = false;
  if (auto* group = dynamic_cast<const Group*>(object.get())) {
    if (!object->insideMask(local)) return false;
    const auto* scroll = dynamic_cast<const ScrollView*>(group);
    if (scroll && !scroll->viewBox().contains(local)) return false;
    const Affine inner = world * group->childTransform();
    const auto children = group->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      // The recursive call stands before || so that siblings below a hit are still collected.
      hit = collectCandidates(*it, inner, p, out) || hit;
    }
    // A scroll view takes a point anywhere in its view box, even between its children.
    if (scroll) hit = true;
  } else {
    hit = object->containsLocal(local);
  }
  if (hit && object->onTouch) out.push_back(object);
  return hit;
}

template <typename Visit>
void walkVisible(const DisplayPtr& object, Visit&& visit) {
  if (!object->visible || object->alpha <= 0) return;
  visit(object);
  if (auto* group = dynamic_cast<const Group*>(object.get())) {
    for (const auto& child : group->children()) walkVisible(child, visit);
  }
}

// Hidden objects count too, as do the root and its layers: a new stage gives 4.
std::size_t countObjects(const DisplayObject& object) {
  std::size_t n = 1;
  if (auto* group = dynamic_cast<const Group*>(&object)) {
    for (std::size_t i = 0; i < group->size(); ++i) n += countObjects(*group->at(i));
  }
  return n;
}

}  // namespace

Stage::Stage()
    : root_(std::make_shared<Group>()),
      scenes_(std::make_shared<Group>()),
      overlay_(std::make_shared<Group>()),
      widgets_(std::make_shared<Group>()) {
  root_->setName("stage");
  scenes_->setName("scenes");
  overlay_->setName("overlay");
  widgets_->setName("widgets");
  root_->insert(scenes_);
  root_->insert(overlay_);
  root_->insert(widgets_);
}

DisplayPtr Stage::findVisible(std::string_view name) const {
  DisplayPtr found;
  walkVisible(root_, [&](const DisplayPtr& object) {
    if (object->name() == name) found = object;  // later in drawing order lies on top
  });
  return found;
}

std::vector<DisplayPtr> Stage::touchCandidates(Point p) const {
  std::vector<DisplayPtr> out;
  collectCandidates(root_, Affine{}, p, out);
  return out;
}

std::vector<std::shared_ptr<const Text>> Stage::visibleTexts() const {
  std::vector<std::shared_ptr<const Text>> out;
  walkVisible(root_, [&](const DisplayPtr& object) {
    if (object->kind() == DisplayKind::Text) out.push_back(std::static_pointer_cast<const Text>(object));
  });
  return out;
}

std::size_t Stage::objectCount() const { return countObjects(*root_); }

}  // namespace engine
