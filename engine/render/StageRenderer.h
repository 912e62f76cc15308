#pragma once
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/LetterboxFit.h"
#include "engine/display/ScrollView.h"
#include "engine/display/Shapes.h"
#include "engine/render/ClipStack.h"
#include "engine/render/DrawOps.h"
#include "engine/render/ImagePixels.h"
#include "engine/render/ImageTextures.h"
#include "engine/render/LineTextures.h"
#include "engine/render/MaskPlane.h"
#include "engine/render/RectangleMesh.h"
#include "engine/render/SdlHandles.h"
#include "engine/text/FontLibrary.h"

namespace engine {

// The output areas that a frame drew: none when nothing changed.
struct FrameUpdate {
  std::vector<SDL_Rect> areas;
  bool whole = false;  // the one area is the whole output
  bool changed() const { return !areas.empty(); }
};

// Draws a display tree with an SDL renderer, keeping the textures it makes
// from frame to frame. One instance belongs to one renderer.
//
// Each frame is first walked without drawing, to list its drawing calls
// (DrawOps); comparing that list with the last frame's tells which output
// pixels can have changed, so `update` draws only those, and a composed
// object is composed again only when what it is made of changed.
class StageRenderer {
 public:
  // What an image's pixels cover, which decides whether it needs blending;
  // Kept: the texture's own blend mode stands (text lines, composed objects).
  enum class Coverage { Kept, Translucent, Opaque };

  StageRenderer(SDL_Renderer* renderer, std::filesystem::path resourceDir, FontLibrary& fonts);
  ~StageRenderer();
  StageRenderer(const StageRenderer&) = delete;
  StageRenderer& operator=(const StageRenderer&) = delete;

  // Clears the output to black and draws the visible part of the tree.
  // scaleX and scaleY are output pixels per content unit on each axis.
  void render(const Group& root, double scaleX, double scaleY);
  // Draws the canvas where `fit` puts it; the bars around it stay black.
  void render(const Group& root, const LetterboxFit& fit);

  // Like render, on an output that still holds the last frame drawn here:
  // draws only the areas where this frame differs from it. The first frame,
  // and one after forgetOutput or on an output of another size, is whole.
  FrameUpdate update(const Group& root, double scaleX, double scaleY);
  FrameUpdate update(const Group& root, const LetterboxFit& fit);
  // The output no longer holds the last frame (a new or lost surface).
  void forgetOutput() { haveLast_ = false; }

  // Objects drawn offscreen whose pixels are kept for the next frame.
  std::size_t compositionCount() const { return compositions_.size(); }
  // How many times an object was drawn offscreen since this renderer began.
  std::uint64_t offscreenDrawCount() const { return offscreenDraws_; }
  // Image textures kept, one per file and drawn size.
  std::size_t imageTextureCount() const { return images_.size(); }

 private:
  // An object drawn offscreen and then onto the output: a masked object, or
  // a rotated scroll view. For a masked image, what it was made from.
  struct Composition {
    std::string file;
    std::string maskFile;
    Bounds imageBox;
    Bounds maskBox;
    int imageWidth = 0;  // pixels of the image it was composed from
    int imageHeight = 0;
    bool composed = false;
    std::optional<Bounds> box;   // covered by `texture`, in the object's coordinates
    std::uint64_t wanted = 0;    // signature of what the object draws this frame
    std::uint64_t madeFrom = 0;  // signature of what `texture` was composed from
    SurfacePtr pixels;
    TexturePtr target;
    TexturePtr texture;
    std::uint64_t lastUsed = 0;
    std::weak_ptr<const DisplayObject> owner;
  };

  enum class Pass { Record, Draw };
  FrameUpdate drawFrame(const Group& root, const Affine& toOutput, const std::optional<Bounds>& canvas, bool whole);
  void walk(const Group& root, const Affine& toOutput, const std::optional<Bounds>& canvas, int width, int height);
  void draw(const DisplayObject& object, const Affine& parent, double alpha);
  void drawContent(const DisplayObject& object, const Affine& m, double alpha);
  void drawChildren(const Group& group, const Affine& m, double alpha);
  void drawScrollView(const ScrollView& view, const Affine& m, double alpha);
  void drawImage(const Image& image, const Affine& m, double alpha);
  void drawFrameStrip(const FrameStrip& strip, const Affine& m, double alpha);
  void drawRectangle(const Rectangle& rect, const Affine& m, double alpha);
  void drawText(const Text& text, const Affine& m, double alpha);
  void drawTextLines(const Text& text, const Affine& m, double alpha);
  void drawMasked(const DisplayObject& object, const Affine& m, double alpha);
  void drawMaskedImage(const Image& image, const Affine& m, double alpha, const MaskPlane& plane,
                       const Bounds& maskBox);
  // Draws the object's content over `box` (its own coordinates) into a
  // texture, applies the mask (none: full coverage), and draws the result.
  void drawOffscreen(const DisplayObject& object, const Affine& m, double alpha, const Bounds& box,
                     const MaskPlane* plane, std::string_view maskFile, const Bounds& maskBox);
  bool composeOffscreen(const DisplayObject& object, Composition& c, int width, int height, const Bounds& box,
                        const MaskPlane* plane, const Bounds& maskBox);

  // `content` identifies the texture's pixels for the record pass.
  void drawTexture(SDL_Texture* texture, std::uint64_t content, const SDL_Rect* source, const Bounds& local,
                   const Affine& m, double alpha, Coverage coverage = Coverage::Kept);
  // In the record pass: lists a call that reaches `screen` (grown by `margin` pixels).
  void record(const OpSignature& signature, const Bounds& screen, double margin, bool indivisible = false);
  void fillBox(const Bounds& box, double radius, const Affine& m, Color color, double alpha);
  void submitMesh();
  bool onScreen(const Affine& m, const Bounds& local) const;
  Composition& composition(const DisplayObject& object);
  bool ensureTarget(Composition& c, int width, int height);
  void sweep();

  SDL_Renderer* renderer_;
  ImageTextures images_;
  ImagePixels pixels_;
  LineTextures lines_;
  ClipStack clip_;
  RectangleMesh mesh_;
  MaskSampler sampler_;
  std::unordered_map<const DisplayObject*, Composition> compositions_;
  double textScale_ = 1;
  std::uint64_t frame_ = 0;
  Pass pass_ = Pass::Draw;
  bool clipShiftsScaledCopies_ = true;
  DrawOps* ops_ = nullptr;  // where the record pass lists calls
  DrawOps lastOps_;
  bool haveLast_ = false;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  std::uint64_t offscreenDraws_ = 0;
};

}  // namespace engine
