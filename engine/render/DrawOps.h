#pragma once
#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/display/Geometry.h"

namespace engine {

// One drawing call of a frame, reduced to what decides its pixels (a hash)
// and the output pixels it can reach.
struct DrawOp {
  std::uint64_t signature = 0;
  SDL_Rect area{};
  // Drawn differently when clipped (a software renderer's scaled copy
  // samples from where the clip starts), so it is redrawn whole or not at all.
  bool indivisible = false;
};
using DrawOps = std::vector<DrawOp>;

// Builds a signature from the values that decide a drawing call's pixels.
class OpSignature {
 public:
  OpSignature& add(std::uint64_t value);
  OpSignature& add(double value);
  OpSignature& add(int value) { return add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
  OpSignature& add(std::string_view text);
  OpSignature& add(const Affine& m);
  OpSignature& add(const Bounds& b);
  OpSignature& add(const SDL_Rect& r);
  OpSignature& add(Color c);
  std::uint64_t value() const { return state_; }

 private:
  std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

// The output rectangles where a frame drawing `after` can differ from one
// drawing `before`: the areas of the calls that are not in both, in the same
// order. Calls found in both keep their pixels, so nothing is missed however
// the lists differ; a list that moves everything just gives more area.
std::vector<SDL_Rect> changedAreas(const DrawOps& before, const DrawOps& after);

// A few rectangles covering `areas` (overlapping and close ones joined); one
// covering everything when they would cost about as much as the whole output.
std::vector<SDL_Rect> mergedAreas(std::vector<SDL_Rect> areas, int outputWidth, int outputHeight);

// `areas` grown until no indivisible call of `ops` lies partly inside them.
std::vector<SDL_Rect> withIndivisibleCallsWhole(std::vector<SDL_Rect> areas, const DrawOps& ops, int outputWidth,
                                                int outputHeight);

}  // namespace engine
