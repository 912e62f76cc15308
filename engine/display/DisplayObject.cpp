/*
 * Works out where an object lies, whether it shows and whether a point hits it, by combining its
 * own properties with those of its ancestors. Nothing is cached: each query follows the parent
 * pointers up to the root, so a changed property counts at once. Changes of place in the tree are
 * handed to the parent group, which owns the child list.
 */
#include "engine/display/DisplayObject.h"

#include "engine/display/Group.h"

namespace engine {

const char* kindName(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::Group: return "group";
    case DisplayKind::Image: return "image";
    case DisplayKind::Text: return "text";
    case DisplayKind::Rectangle: return "rect";
    case DisplayKind::FrameStrip: return "framestrip";
    case DisplayKind::ScrollView: return "scrollview";
  }
  return "unknown";
}

DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
  // The parent's reference may be the last one, in which case the object is destroyed during this
  // call.
  if (parent_) parent_->remove(this);
}

void DisplayObject::toFront() {
  if (parent_) parent_->moveToFront(this);
}

void DisplayObject::toBack() {
  if (parent_) parent_->moveToBack(this);
}

Bounds DisplayObject::localBounds() const {
  const Size s = contentSize();
  // A width of 100 with anchor 0.5 spans -50 to 50; with anchor 0 it spans 0 to 100.
  const double left = -anchorX * s.width;
  const double top = -anchorY * s.height;
  return {left, top, left + s.width, top + s.height};
}

Point DisplayObject::localCentre() const {
  const Bounds b = localBounds();
  return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

Affine DisplayObject::localTransform() const {
  // The rightmost map applies first: scale, then turn, then move. In another order the position
  // itself would be scaled or turned.
  return Affine::translation(x, y) * Affine::rotation(rotation) * Affine::scaling(xScale, yScale);
}

Affine DisplayObject::worldTransform() const {
  Affine m = localTransform();
  for (const DisplayObject* p = parent_; p != nullptr; p = p->parent_) {
    // The cast holds because parent_ is set by Group alone, to itself.
    const auto* group = static_cast<const Group*>(p);
    // The parent's child transform comes in between, so that a scroll view's offset moves its
    // content but not the view itself.
    m = p->localTransform() * group->childTransform() * m;
  }
  return m;
}

Point DisplayObject::worldCentre() const { return worldTransform().apply(localCentre()); }

bool DisplayObject::isEffectivelyVisible() const {
  for (const DisplayObject* p = this; p != nullptr; p = p->parent_) {
    if (!p->visible || p->alpha <= 0) return false;
  }
  return true;
}

double DisplayObject::effectiveAlpha() const {
  double a = 1;
  for (const DisplayObject* p = this; p != nullptr; p = p->parent_) a *= p->alpha;
  return a;
}

bool DisplayObject::insideMask(Point local) const {
  if (!mask) return true;
  // Tests the mask image's rectangle only; a point on a dark part of the mask still counts as
  // inside.
  const Bounds m{mask->x - mask->width / 2, mask->y - mask->height / 2, mask->x + mask->width / 2,
                 mask->y + mask->height / 2};
  return m.contains(local);
}

bool DisplayObject::containsLocal(Point p) const { return localBounds().contains(p) && insideMask(p); }

}  // namespace engine
