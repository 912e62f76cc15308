#pragma once
#include <SDL.h>

#include <vector>

#include "engine/display/Geometry.h"

namespace engine {

// Triangles, in device pixels, that fill or stroke a box with rounded corners
// (radius 0: square), with edges that fade out over one pixel so that curves
// and turned sides are smooth. Strokes straddle the box's edge. Reused from draw to
// draw, so drawing allocates nothing once the buffers have grown.
class RectangleMesh {
 public:
  void fill(const Bounds& box, double radius, const Affine& m, SDL_Color color);
  void stroke(const Bounds& box, double radius, double width, const Affine& m, SDL_Color color);

  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  static int segmentsFor(double radius, const Affine& m);
  void appendOutline(const Bounds& box, double radius, int segments, const Affine& m, SDL_Color color);
  // Moves the contour of `count` vertices from `first` inwards by `inset`
  // pixels and adds a transparent copy `outset` pixels outside it, joined to
  // it by triangles, so the edge is smoothed. Negative values work the other way.
  void featherEdge(int first, int count, float inset, float outset);

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
