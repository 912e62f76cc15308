/*
 * Finds the parts of the output that must be redrawn between two frames. OpSignature folds the
 * values behind a drawing call into one hash, and changedAreas walks two call lists side by side,
 * collecting the areas of calls that do not pair up. mergedAreas clips such areas to the output
 * and reduces them to a few rectangles. withIndivisibleCallsWhole grows areas around calls that
 * must not be cut, merging again after each pass that grew something.
 */
#include "engine/render/DrawOps.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace engine {

namespace {

std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Joined when the bounding box wastes less than this many pixels.
constexpr long kJoinSlack = 64 * 64;
constexpr std::size_t kMaxAreas = 8;
// Above this share of the output a single full redraw is cheaper.
constexpr double kFullShare = 0.6;

long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

}  // namespace

OpSignature& OpSignature::add(std::uint64_t value) {
  // The old state goes into each step, so order counts: adding 1 then 2 gives another signature
  // than 2 then 1.
  state_ = mix(state_ ^ value) + 0x632be59bd9b4e019ULL;
  return *this;
}

OpSignature& OpSignature::add(double value) {
  if (value == 0) value = 0;  // one signature for -0 and +0
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return add(bits);
}

OpSignature& OpSignature::add(std::string_view text) {
  add(static_cast<std::uint64_t>(text.size()));
  // std::hash promises equal results only within one run of the program, so signatures must not be
  // compared across runs.
  return add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)));
}

OpSignature& OpSignature::add(const Affine& m) { return add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty); }

OpSignature& OpSignature::add(const Bounds& b) { return add(b.left).add(b.top).add(b.right).add(b.bottom); }

OpSignature& OpSignature::add(const SDL_Rect& r) { return add(r.x).add(r.y).add(r.w).add(r.h); }

OpSignature& OpSignature::add(Color c) {
  return add(static_cast<std::uint64_t>(c.r) << 24 | static_cast<std::uint64_t>(c.g) << 16 |
             static_cast<std::uint64_t>(c.b) << 8 | c.a);
}

std::vector<SDL_Rect> changedAreas(const DrawOps& before, const DrawOps& after) {
  std::vector<SDL_Rect> out;
  // Calls matched in order keep their pixels; the rest are damage. A call of
  // one list missing from the other is skipped alone, so an insertion or a
  // removal does not shift every later call into the damage.
  std::unordered_map<std::uint64_t, int> inAfter;
  // Both maps count the calls not yet passed, by signature alone, so repeated calls are told apart
  // from missing ones.
  std::unordered_map<std::uint64_t, int> inBefore;
  for (const DrawOp& op : after) ++inAfter[op.signature];
  for (const DrawOp& op : before) ++inBefore[op.signature];
  std::size_t i = 0;
  std::size_t j = 0;
  auto damage = [&out](const DrawOp& op) {
    if (op.area.w > 0 && op.area.h > 0) out.push_back(op.area);
  };
  while (i < before.size() && j < after.size()) {
    const DrawOp& a = before[i];
    const DrawOp& b = after[j];
    if (a.signature == b.signature && SDL_RectEquals(&a.area, &b.area)) {
      --inAfter[b.signature];
      --inBefore[a.signature];
      ++i;
      ++j;
    } else if (inAfter[a.signature] <= 0) {
      // No call left in `after` has this signature. With A B C before and A C after, only B is
      // damage, and C then pairs with C.
      damage(a);
      --inBefore[a.signature];
      ++i;
    } else if (inBefore[b.signature] <= 0) {
      damage(b);
      --inAfter[b.signature];
      ++j;
    } else {
      // Both signatures still occur in the other list, so the calls swapped places or one moved. A
      // B turning into B A damages both areas.
      damage(a);
      damage(b);
      --inBefore[a.signature];
      --inAfter[b.signature];
      ++i;
      ++j;
    }
  }
  for (; i < before.size(); ++i) damage(before[i]);
  for (; j < after.size(); ++j) damage(after[j]);
  return out;
}

std::vector<SDL_Rect> mergedAreas(std::vector<SDL_Rect> areas, int outputWidth, int outputHeight) {
  const SDL_Rect whole{0, 0, outputWidth, outputHeight};
  std::vector<SDL_Rect> clipped;
  for (const SDL_Rect& r : areas) {
    SDL_Rect inside;
    if (SDL_IntersectRect(&r, &whole, &inside)) clipped.push_back(inside);
  }
  // Join any two whose union costs little more than they do apart, until none do.
  bool joined = true;
  while (joined) {
    joined = false;
    for (std::size_t a = 0; a < clipped.size() && !joined; ++a) {
      for (std::size_t b = a + 1; b < clipped.size() && !joined; ++b) {
        const SDL_Rect u = unite(clipped[a], clipped[b]);
        // Two 100 x 100 squares 10 pixels apart waste 21000 - 20000 = 1000 pixels and are joined;
        // 50 apart they waste 5000, over the 4096 allowed, and stay separate.
        if (area(u) - area(clipped[a]) - area(clipped[b]) <= kJoinSlack ||
            SDL_HasIntersection(&clipped[a], &clipped[b])) {
          clipped[a] = u;
          clipped.erase(clipped.begin() + static_cast<std::ptrdiff_t>(b));
          // Ends both loops, as the erase shifted the later entries and the larger rectangle may
          // now reach ones already compared.
          joined = true;
        }
      }
    }
  }
  while (clipped.size() > kMaxAreas) {
    clipped[clipped.size() - 2] = unite(clipped[clipped.size() - 2], clipped.back());
    clipped.pop_back();
  }
  long total = 0;
  for (const SDL_Rect& r : clipped) total += area(r);
  if (static_cast<double>(total) > kFullShare * static_cast<double>(area(whole))) return {whole};
  return clipped;
}

std::vector<SDL_Rect> withIndivisibleCallsWhole(std::vector<SDL_Rect> areas, const DrawOps& ops, int outputWidth,
                                                int outputHeight) {
  bool grew = true;
  while (grew) {
    grew = false;
    for (const DrawOp& op : ops) {
      if (!op.indivisible) continue;
      for (SDL_Rect& area : areas) {
        SDL_Rect inside;
        // Calls outside the area or wholly within it need no growth.
        if (!SDL_IntersectRect(&area, &op.area, &inside) || SDL_RectEquals(&inside, &op.area)) continue;
        area = unite(area, op.area);
        grew = true;
      }
    }
    // Merging can make a rectangle that cuts into another indivisible call, hence the further
    // pass.
    if (grew) areas = mergedAreas(std::move(areas), outputWidth, outputHeight);
  }
  return areas;
}

}  // namespace engine
