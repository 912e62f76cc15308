#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Geometry.h"
#include "engine/display/Touch.h"

namespace engine {

class Group;

enum class DisplayKind { Group, Image, Text, Rectangle, FrameStrip, ScrollView };

const char* kindName(DisplayKind kind);

// An image mask: the object shows only where the mask image is light (its
// luminance times its alpha); outside the mask image nothing shows. The mask
// is centred on the object's reference point, shifted by (x, y) in the
// object's own coordinates, so it turns and scales with the object.
struct Mask {
  std::string file;          // as requested
  std::string resolvedFile;  // the file actually loaded, relative to the resource directory
  double width = 0;          // content size of the mask image
  double height = 0;
  double x = 0;
  double y = 0;
};

// Base of everything in the display tree. The reference point (x, y) sits
// where the anchor puts it in the object's box: anchor (0.5, 0.5), the
// default, is the centre; (0, 0) the top-left corner. Groups have no box: their
// reference point is their origin.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  explicit DisplayObject(DisplayKind kind) : kind_(kind) {}
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  DisplayKind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Local properties, set freely by the owner.
  double x = 0;
  double y = 0;
  double rotation = 0;  // degrees, clockwise
  double xScale = 1;
  double yScale = 1;
  double alpha = 1;
  bool visible = true;
  double anchorX = 0.5;
  double anchorY = 0.5;

  std::optional<Mask> mask;
  TouchHandler onTouch;

  Group* parent() const { return parent_; }
  // Takes the object out of its parent. Safe while the tree is being walked:
  // walkers hold their own references.
  void removeSelf();
  void toFront();
  void toBack();

  // Size of the object's box in its own units, before scaling.
  virtual Size contentSize() const = 0;
  // The box in the object's own coordinates (reference point at the origin).
  virtual Bounds localBounds() const;
  Point localCentre() const;

  Affine localTransform() const;
  Affine worldTransform() const;
  Point worldCentre() const;
  // Visible itself and all its ancestors, with no ancestor fully transparent.
  bool isEffectivelyVisible() const;
  double effectiveAlpha() const;
  // Whether the point (local coordinates) lies inside the box and the mask.
  virtual bool containsLocal(Point p) const;
  bool insideMask(Point local) const;

 private:
  friend class Group;
  DisplayKind kind_;
  std::string name_;
  Group* parent_ = nullptr;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;

}  // namespace engine
