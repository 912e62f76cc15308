/*
 * Keeps the ordered child list and the children's parent pointers in step: a child in the list
 * points back to this group, and one taken out points to nothing. Insertion removes the child from
 * its old parent first, so an object sits in one place at a time. Bounds and hit tests are derived
 * from the children on each call, through the child transform and then each child's own transform.
 */
#include "engine/display/Group.h"

#include <algorithm>

namespace engine {

Group::~Group() {
  // Children may live on through other shared pointers and must not keep a pointer to a destroyed
  // group.
  for (auto& child : children_) child->parent_ = nullptr;
}

void Group::insert(const DisplayPtr& child) { insertAt(children_.size(), child); }

void Group::insertAt(std::size_t index, const DisplayPtr& child) {
  if (!child || child.get() == this) return;
  DisplayPtr keep = child;  // removal from the old parent must not free it
  if (child->parent_) child->parent_->remove(child.get());
  // Clamped after the removal, which may have shortened this very list. With three children,
  // moving the first to index 3 leaves two, so the index becomes 2, the end.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parent_ = this;
}

bool Group::remove(const DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](const DisplayPtr& c) { return c.get() == child; });
  if (it == children_.end()) return false;
  (*it)->parent_ = nullptr;
  children_.erase(it);
  return true;
}

void Group::clear() {
  // The children are released only when `old` goes out of scope, by which time the group is empty
  // and no parent pointer leads back to it.
  auto old = std::move(children_);
  children_.clear();
  for (auto& child : old) child->parent_ = nullptr;
}

void Group::moveToFront(const DisplayObject* child) {
  auto index = indexOf(child);
  if (!index) return;
  // Holds the object across the erase, since the list may own the last reference.
  DisplayPtr keep = children_[*index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(*index));
  children_.push_back(keep);
}

void Group::moveToBack(const DisplayObject* child) {
  auto index = indexOf(child);
  if (!index) return;
  DisplayPtr keep = children_[*index];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(*index));
  children_.insert(children_.begin(), keep);
}

std::optional<std::size_t> Group::indexOf(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return i;
  }
  return std::nullopt;
}

DisplayPtr Group::findByName(std::string_view name) const {
  // From the top down: a child is compared before its descendants, and those before the sibling
  // below.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->name() == name) return *it;
    if (auto* group = dynamic_cast<const Group*>(it->get())) {
      if (auto found = group->findByName(name)) return found;
    }
  }
  return nullptr;
}

Bounds Group::localBounds() const {
  std::optional<Bounds> total;
  const Affine inner = childTransform();
  for (const auto& child : children_) {
    const Bounds b = child->localBounds();
    // An empty group is not skipped: its zero box still stretches the total to the group's origin.
    if (b.empty() && child->kind() != DisplayKind::Group) continue;
    const Affine m = inner * child->localTransform();
    const Point corners[] = {m.apply({b.left, b.top}), m.apply({b.right, b.top}), m.apply({b.left, b.bottom}),
                             m.apply({b.right, b.bottom})};
    // Starts from a real corner, as a zero box would pull the origin in. All four corners are
    // needed: a 100 by 50 child turned by 90 degrees covers 50 by 100.
    Bounds cb{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) cb = cb.united({p.x, p.y, p.x, p.y});
    total = total ? total->united(cb) : cb;
  }
  return total.value_or(Bounds{});
}

Size Group::contentSize() const {
  const Bounds b = localBounds();
  return {b.width(), b.height()};
}

bool Group::containsLocal(Point p) const {
  if (!insideMask(p)) return false;
  // Coordinates are undone from the outside in. A group has no area of its own, so a point in a
  // gap between children misses it.
  const Point inner = childTransform().inverted().apply(p);
  for (const auto& child : children_) {
    if (!child->visible) continue;
    const Point local = child->localTransform().inverted().apply(inner);
    if (child->containsLocal(local)) return true;
  }
  return false;
}

}  // namespace engine
