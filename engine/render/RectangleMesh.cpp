/*
 * Builds triangles for filled and outlined rectangles, with optional round corners, straight in
 * device pixels. fill() and stroke() both replace the shared vertex and index lists, lay down
 * outlines, join them with triangles and then soften the edges. The softening moves the solid edge
 * and adds a ring of vertices with zero alpha, so the fade comes from blending colours across
 * triangles. Indices refer to positions in the vertex list, so the order in which outlines are
 * appended matters.
 */
#include "engine/render/RectangleMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Transforming here, before any feathering, is what makes the feather distances pixels whatever
// the scale of the matrix.
SDL_Vertex vertex(const Affine& m, Point p, SDL_Color color) {
  const Point s = m.apply(p);
  return {{static_cast<float>(s.x), static_cast<float>(s.y)}, color, {0, 0}};
}

// Two corners share each side, so the radius stops at half the shorter one: a 10 by 4 box allows
// at most 2. The box must not have a negative size, as std::clamp needs its bounds in order.
double clampRadius(const Bounds& box, double radius) {
  return std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
}

// Half the width, in device pixels, of the soft band along an edge: the
// colour fades out over one pixel centred on the true edge.
constexpr float kHalfFeather = 0.75f;

SDL_FPoint minus(SDL_FPoint a, SDL_FPoint b) { return {a.x - b.x, a.y - b.y}; }

// Unit normals of a convex contour, pointing away from its centre.
std::vector<SDL_FPoint> outwardNormals(const std::vector<SDL_Vertex>& v, int first, int count) {
  SDL_FPoint centre{0, 0};
  for (int i = 0; i < count; ++i) {
    centre.x += v[static_cast<std::size_t>(first + i)].position.x / static_cast<float>(count);
    centre.y += v[static_cast<std::size_t>(first + i)].position.y / static_cast<float>(count);
  }
  std::vector<SDL_FPoint> normals(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const SDL_FPoint here = v[static_cast<std::size_t>(first + i)].position;
    const SDL_FPoint before = v[static_cast<std::size_t>(first + (i + count - 1) % count)].position;
    const SDL_FPoint after = v[static_cast<std::size_t>(first + (i + 1) % count)].position;
    // The direction between the two neighbours stands in for the tangent, and turning it a quarter
    // gives the normal. At the top left corner of a square this points diagonally up and left.
    const SDL_FPoint along = minus(after, before);
    SDL_FPoint n{along.y, -along.x};
    const float length = std::hypot(n.x, n.y);
    if (length > 0) {
      n = {n.x / length, n.y / length};
    } else {
      // The neighbours coincide when a sharp corner is repeated several times, as in a stroke's
      // inner outline with radius 0. The direction from the centre is used there, and a zero
      // vector if even that has no length.
      const SDL_FPoint away = minus(here, centre);
      const float d = std::hypot(away.x, away.y);
      n = d > 0 ? SDL_FPoint{away.x / d, away.y / d} : SDL_FPoint{0, 0};
    }
    const SDL_FPoint away = minus(here, centre);
    // A mirroring transform reverses the order of the contour, which would turn the normals
    // inward; comparing with the direction from the centre corrects that.
    if (n.x * away.x + n.y * away.y < 0) n = {-n.x, -n.y};
    normals[static_cast<std::size_t>(i)] = n;
  }
  return normals;
}

// The smallest extent of a contour's bounding box, in device pixels.
float smallestExtent(const std::vector<SDL_Vertex>& v, int first, int count) {
  float left = v[static_cast<std::size_t>(first)].position.x, right = left;
  float top = v[static_cast<std::size_t>(first)].position.y, bottom = top;
  for (int i = 1; i < count; ++i) {
    const SDL_FPoint p = v[static_cast<std::size_t>(first + i)].position;
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return std::min(right - left, bottom - top);
}

}  // namespace

int RectangleMesh::segmentsFor(double radius, const Affine& m) {
  if (radius <= 0) return 0;
  // About one segment for every two pixels of radius: 10 pixels give 5, while 3 give the minimum
  // of 2 and 100 the maximum of 32.
  const double pixels = radius * std::max(m.scaleX(), std::abs(m.scaleY()));
  return std::clamp(static_cast<int>(std::ceil(pixels / 2)), 2, 32);
}

// Appends 4 * (segments + 1) points, corner by corner from the top left. The count depends on
// `segments` alone, which lets stroke() pair the points of two outlines by index.
void RectangleMesh::appendOutline(const Bounds& box, double radius, int segments, const Affine& m, SDL_Color color) {
  const double r = clampRadius(box, radius);
  struct Corner {
    double cx, cy, startDegrees;
  };
  // With y growing downwards, 180 to 270 degrees runs from the left side to the top, and the next
  // corner carries on from there.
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

void RectangleMesh::featherEdge(int first, int count, float inset, float outset) {
  // Taken before any vertex moves, because each normal depends on the positions of its neighbours.
  const std::vector<SDL_FPoint> normals = outwardNormals(vertices_, first, count);
  const int feather = static_cast<int>(vertices_.size());
  for (int i = 0; i < count; ++i) {
    SDL_Vertex& edge = vertices_[static_cast<std::size_t>(first + i)];
    const SDL_FPoint n = normals[static_cast<std::size_t>(i)];
    // Copied before the edge moves, so both distances are measured from the original outline. The
    // push_back comes last because it may reallocate the list and leave `edge` dangling.
    SDL_Vertex faded = edge;
    faded.position = {edge.position.x + n.x * outset, edge.position.y + n.y * outset};
    faded.color.a = 0;
    edge.position = {edge.position.x - n.x * inset, edge.position.y - n.y * inset};
    vertices_.push_back(faded);
  }
  for (int i = 0; i < count; ++i) {
    const int next = (i + 1) % count;
    // Two triangles per side join the edge to its faded copy, and the modulo closes the ring.
    indices_.insert(indices_.end(), {first + i, first + next, feather + i, feather + i, first + next, feather + next});
  }
}

// An empty box leaves both lists empty, so nothing of the previous shape remains.
void RectangleMesh::fill(const Bounds& box, double radius, const Affine& m, SDL_Color color) {
  vertices_.clear();
  indices_.clear();
  if (box.empty()) return;
  int first = 0;
  if (clampRadius(box, radius) <= 0) {
    // Two triangles: SDL's software renderer mistakes a fan of four around the
    // centre for something else once it is turned.
    appendOutline(box, 0, 0, m, color);
    indices_ = {0, 1, 2, 0, 2, 3};
  } else {
    // The centre takes index 0 and the outline starts at 1, forming a fan. The feathering is told
    // to start at 1 as well, so the centre stays where it is.
    vertices_.push_back(vertex(m, {(box.left + box.right) / 2, (box.top + box.bottom) / 2}, color));
    appendOutline(box, radius, segmentsFor(clampRadius(box, radius), m), m, color);
    first = 1;
    const int n = static_cast<int>(vertices_.size()) - 1;
    for (int i = 0; i < n; ++i) {
      indices_.insert(indices_.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
  }
  const int count = static_cast<int>(vertices_.size()) - first;
  // Boxes under two pixels across keep their hard edge rather than vanish.
  if (smallestExtent(vertices_, first, count) >= 4 * kHalfFeather)
    featherEdge(first, count, kHalfFeather, kHalfFeather);
}

void RectangleMesh::stroke(const Bounds& box, double radius, double width, const Affine& m, SDL_Color color) {
  const double half = width / 2;
  // The line is centred on the box's edge: a width of 4 around 0 to 100 puts the outer edge at -2
  // and 102 and the inner at 2 and 98.
  const Bounds outer{box.left - half, box.top - half, box.right + half, box.bottom + half};
  const Bounds inner{box.left + half, box.top + half, box.right - half, box.bottom - half};
  const double r = clampRadius(box, radius);
  // Adding half the width outside and taking it off inside keeps the arcs concentric: radius 10
  // and width 4 give 12 and 8. Sharp corners stay sharp.
  const double outerRadius = r > 0 ? r + half : 0;
  // The line is wide enough to close the hole, so the outer shape is filled instead.
  if (inner.empty()) {
    fill(outer, outerRadius, m, color);
    return;
  }
  vertices_.clear();
  indices_.clear();
  // Both outlines must use the same number of segments, or the pairing of outer point i with inner
  // point n + i would break.
  const int segments = segmentsFor(outerRadius, m);
  appendOutline(outer, outerRadius, segments, m, color);
  appendOutline(inner, std::max(0.0, r - half), segments, m, color);
  const int n = static_cast<int>(vertices_.size()) / 2;
  for (int i = 0; i < n; ++i) {
    const int next = (i + 1) % n;
    indices_.insert(indices_.end(), {i, next, n + i, n + i, next, n + next});
  }
  // Both edges of the band fade over a pixel; a band thinner than two pixels
  // gives up less of its middle, so it does not disappear.
  const double pixels = width * std::min(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  const float inset = std::min(kHalfFeather, static_cast<float>(pixels / 4));
  featherEdge(0, n, inset, kHalfFeather);
  // The normals of the inner outline point into the band, so the signs are reversed: the solid
  // edge moves into the band and the faded copy goes towards the hole. The earlier call appended
  // its vertices at the end, so the inner outline still starts at n.
  featherEdge(n, n, -inset, -kHalfFeather);
}

}  // namespace engine
