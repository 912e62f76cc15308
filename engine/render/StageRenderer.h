#pragma once
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/display/Group.h"
#include "engine/display/LetterboxFit.h"
#include "engine/display/ScrollView.h"
#include "engine/display/Shapes.h"
#include "engine/render/ClipStack.h"
#include "engine/render/ImagePixels.h"
#include "engine/render/ImageTextures.h"
#include "engine/render/LineTextures.h"
#include "engine/render/MaskPlane.h"
#include "engine/render/RectangleMesh.h"
#include "engine/render/SdlHandles.h"
#include "engine/text/FontLibrary.h"

namespace engine {

// Draws a display tree with an SDL renderer, keeping the textures it makes
// from frame to frame. One instance belongs to one renderer.
class StageRenderer {
 public:
  StageRenderer(SDL_Renderer* renderer, std::filesystem::path resourceDir, FontLibrary& fonts);
  ~StageRenderer();
  StageRenderer(const StageRenderer&) = delete;
  StageRenderer& operator=(const StageRenderer&) = delete;

  // Clears the output to black and draws the visible part of the tree.
  // scaleX and scaleY are output pixels per content unit on each axis.
  void render(const Group& root, double scaleX, double scaleY);
  // Draws the canvas where `fit` puts it; the bars around it stay black.
  void render(const Group& root, const LetterboxFit& fit);

  // Objects drawn offscreen whose pixels are kept for the next frame.
  std::size_t compositionCount() const { return compositions_.size(); }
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
    std::optional<Bounds> box;  // covered by `texture`, in the object's coordinates
    SurfacePtr pixels;
    TexturePtr target;
    TexturePtr texture;
    std::uint64_t lastUsed = 0;
    std::weak_ptr<const DisplayObject> owner;
  };

  void renderFrame(const Group& root, const Affine& toOutput, const std::optional<Bounds>& canvas);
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
                     const MaskPlane* plane, const Bounds& maskBox);

  void drawTexture(SDL_Texture* texture, const SDL_Rect* source, const Bounds& local, const Affine& m, double alpha);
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
};

}  // namespace engine
