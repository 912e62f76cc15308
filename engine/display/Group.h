#pragma once
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine {

// Holds children in drawing order: later children lie above earlier ones.
// Inserting an object that has a parent moves it.
class Group : public DisplayObject {
 public:
  Group() : DisplayObject(DisplayKind::Group) {}
  ~Group() override;

  void insert(const DisplayPtr& child);
  void insertAt(std::size_t index, const DisplayPtr& child);
  // False when `child` is not in this group.
  bool remove(const DisplayObject* child);
  void clear();
  void moveToFront(const DisplayObject* child);
  void moveToBack(const DisplayObject* child);

  std::size_t size() const { return children_.size(); }
  const DisplayPtr& at(std::size_t i) const { return children_[i]; }
  // A copy, safe to walk while the tree changes.
  std::vector<DisplayPtr> children() const { return children_; }
  std::optional<std::size_t> indexOf(const DisplayObject* child) const;

  // First descendant (depth first, topmost first) with this name.
  DisplayPtr findByName(std::string_view name) const;

  Size contentSize() const override;
  Bounds localBounds() const override;
  bool containsLocal(Point p) const override;

  // Where children's coordinates start, in the group's own coordinates.
  virtual Affine childTransform() const { return {}; }

 protected:
  explicit Group(DisplayKind kind) : DisplayObject(kind) {}

 private:
  std::vector<DisplayPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace engine
