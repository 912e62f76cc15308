#include "engine/render/RectangleMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

SDL_Vertex vertex(const Affine& m, Point p, SDL_Color color) {
  const Point s = m.apply(p);
  return {{static_cast<float>(s.x), static_cast<float>(s.y)}, color, {0, 0}};
}

double clampRadius(const Bounds& box, double radius) {
  return std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
}

}  // namespace

int RectangleMesh::segmentsFor(double radius, const Affine& m) {
  if (radius <= 0) return 0;
  const double pixels = radius * std::max(m.scaleX(), std::abs(m.scaleY()));
  return std::clamp(static_cast<int>(std::ceil(pixels / 2)), 2, 32);
}

void RectangleMesh::appendOutline(const Bounds& box, double radius, int segments, const Affine& m, SDL_Color color) {
  const double r = clampRadius(box, radius);
  struct Corner {
    double cx, cy, startDegrees;
  };
  const Corner corners[] = {{box.left + r, box.top + r, 180},
                            {box.right - r, box.top + r, 270},
                            {box.right - r, box.bottom - r, 0},
                            {box.left + r, box.bottom - r, 90}};
  for (const Corner& c : corners) {
    for (int i = 0; i <= segments; ++i) {
      const double t = (c.startDegrees + (segments == 0 ? 0.0 : 90.0 * i / segments)) * M_PI / 180.0;
      vertices_.push_back(vertex(m, {c.cx + r * std::cos(t), c.cy + r * std::sin(t)}, color));
    }
  }
}

void RectangleMesh::fill(const Bounds& box, double radius, const Affine& m, SDL_Color color) {
  vertices_.clear();
  indices_.clear();
  if (box.empty()) return;
  if (clampRadius(box, radius) <= 0) {
    // Two triangles: SDL's software renderer mistakes a fan of four around the
    // centre for something else once it is turned.
    appendOutline(box, 0, 0, m, color);
    indices_ = {0, 1, 2, 0, 2, 3};
    return;
  }
  vertices_.push_back(vertex(m, {(box.left + box.right) / 2, (box.top + box.bottom) / 2}, color));
  appendOutline(box, radius, segmentsFor(clampRadius(box, radius), m), m, color);
  const int n = static_cast<int>(vertices_.size()) - 1;
  for (int i = 0; i < n; ++i) {
    indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % n});
  }
}

void RectangleMesh::stroke(const Bounds& box, double radius, double width, const Affine& m, SDL_Color color) {
  const double half = width / 2;
  const Bounds outer{box.left - half, box.top - half, box.right + half, box.bottom + half};
  const Bounds inner{box.left + half, box.top + half, box.right - half, box.bottom - half};
  const double r = clampRadius(box, radius);
  const double outerRadius = r > 0 ? r + half : 0;
  if (inner.empty()) {
    fill(outer, outerRadius, m, color);
    return;
  }
  vertices_.clear();
  indices_.clear();
  const int segments = segmentsFor(outerRadius, m);
  appendOutline(outer, outerRadius, segments, m, color);
  appendOutline(inner, std::max(0.0, r - half), segments, m, color);
  const int n = static_cast<int>(vertices_.size()) / 2;
  for (int i = 0; i < n; ++i) {
    const int next = (i + 1) % n;
    indices_.insert(indices_.end(), {i, next, n + i, n + i, next, n + next});
  }
}

}  // namespace engine
