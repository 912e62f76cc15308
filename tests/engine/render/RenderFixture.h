#pragma once
// A resource folder made at run time (images written with SDL, fonts linked
// from the system), a display tree, and a software canvas to draw it on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "engine/display/DisplayFactory.h"
#include "engine/display/LetterboxFit.h"
#include "engine/display/Stage.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "engine/text/FontLibrary.h"
#include "support/TempDir.h"

namespace engine {

inline void PrintTo(const Color& c, std::ostream* out) {
  *out << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

}  // namespace engine

namespace engine::rendertest {

inline constexpr Color kRed{255, 0, 0, 255};
inline constexpr Color kGreen{0, 255, 0, 255};
inline constexpr Color kBlue{0, 0, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kWhite{255, 255, 255, 255};

inline Color pixelAt(const SDL_Surface* surface, int x, int y) {
  const std::uint8_t* px = rgbaRow(surface, y) + 4 * x;
  return {px[0], px[1], px[2], px[3]};
}

// Colour channels within `tolerance` of each other (alpha ignored).
inline ::testing::AssertionResult near(Color actual, Color expected, int tolerance = 24) {
  const auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not near "
                                         << ::testing::PrintToString(expected);
  }
  return ::testing::AssertionSuccess();
}

#define EXPECT_PIXEL(surface, x, y, colour)                                                     \
  EXPECT_TRUE(::engine::rendertest::near(::engine::rendertest::pixelAt(surface, x, y), colour)) \
      << "at " << (x) << ", " << (y)

// The pixel box [left, right) x [top, bottom) shows `inside` near its corners
// and centre, and black just outside each edge.
inline void expectBox(const SDL_Surface* s, int left, int top, int right, int bottom, Color inside) {
  const int cx = (left + right) / 2;
  const int cy = (top + bottom) / 2;
  for (auto [x, y] : {std::pair{left + 2, top + 2},
                      {right - 3, top + 2},
                      {left + 2, bottom - 3},
                      {right - 3, bottom - 3},
                      {cx, cy}}) {
    EXPECT_PIXEL(s, x, y, inside);
  }
  for (auto [x, y] : {std::pair{left - 3, cy}, {right + 2, cy}, {cx, top - 3}, {cx, bottom + 2}}) {
    if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
      EXPECT_PIXEL(s, x, y, kBlack);
    }
  }
}

// A kRgbaFormat surface, each pixel coloured by `paint`; null when it cannot be made.
inline SurfacePtr painted(int width, int height, const std::function<Color(int, int)>& paint) {
  SurfacePtr s = makeRgbaSurface(width, height);
  for (int y = 0; s && y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color c = paint(x, y);
      std::uint8_t* px = rgbaRow(s.get(), y) + 4 * x;
      px[0] = c.r;
      px[1] = c.g;
      px[2] = c.b;
      px[3] = c.a;
    }
  }
  return s;
}

class RenderTest : public ::testing::Test {
 protected:
  RenderTest()
      : fonts_(std::make_shared<FontLibrary>(linkFonts())),
        factory_(scheduler_, fonts_, [](const std::string& file) { return file; }) {}

  std::filesystem::path linkFonts() {
    const std::filesystem::path dir = folder_.path() / "fonts";
    std::filesystem::create_directories(dir);
    const std::pair<const char*, const char*> faces[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"},
        {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "Comfortaa-Bold.ttf"}};
    for (const auto& [from, name] : faces) {
      std::error_code ignored;
      std::filesystem::create_symlink(from, dir / name, ignored);
    }
    return dir;
  }

  const std::filesystem::path& resources() const { return folder_.path(); }

  // Writes a PNG into the resource folder, each pixel coloured by `paint`.
  void writeImage(const std::string& file, int width, int height, const std::function<Color(int, int)>& paint) {
    SurfacePtr surface = painted(width, height, paint);
    ASSERT_TRUE(surface);
    const std::filesystem::path path = resources() / file;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_EQ(IMG_SavePNG(surface.get(), path.c_str()), 0) << IMG_GetError();
  }
  void writeSolid(const std::string& file, int width, int height, Color colour) {
    writeImage(file, width, height, [colour](int, int) { return colour; });
  }

  // Draws the tree onto a canvas that keeps its renderer (and so its caches)
  // from one call to the next.
  const SDL_Surface* draw(int width = 1024, int height = 768) {
    prepare(width, height);
    stageRenderer_->render(root(), width / kContentWidth, height / kContentHeight);
    SDL_RenderFlush(renderer_.get());
    return canvas_.get();
  }
  // The same, with the canvas fitted into the output between bars.
  const SDL_Surface* drawFitted(int width, int height) {
    prepare(width, height);
    stageRenderer_->render(root(), fitCanvas(width, height, kContentWidth, kContentHeight));
    SDL_RenderFlush(renderer_.get());
    return canvas_.get();
  }

  // Brings the kept canvas up to date, drawing only what changed since the
  // last call.
  FrameUpdate drawChanges(int width = 1024, int height = 768) {
    prepare(width, height);
    FrameUpdate update = stageRenderer_->update(root(), width / kContentWidth, height / kContentHeight);
    SDL_RenderFlush(renderer_.get());
    return update;
  }
  const SDL_Surface* canvas() const { return canvas_.get(); }
  // The tree drawn whole by a renderer of its own, with nothing kept.
  SurfacePtr drawnAfresh(int width = 1024, int height = 768) {
    SurfacePtr out = makeRgbaSurface(width, height);
    RendererPtr renderer(SDL_CreateSoftwareRenderer(out.get()));
    StageRenderer fresh(renderer.get(), resources(), *fonts_);
    fresh.render(root(), width / kContentWidth, height / kContentHeight);
    SDL_RenderFlush(renderer.get());
    return out;
  }

  Group& root() { return stage_.root(); }
  Group* parent() { return &stage_.scenes(); }
  // Objects whose offscreen pixels the canvas keeps; 0 before the first draw.
  std::size_t compositions() const { return stageRenderer_ ? stageRenderer_->compositionCount() : 0; }
  std::uint64_t offscreenDraws() const { return stageRenderer_ ? stageRenderer_->offscreenDrawCount() : 0; }
  std::size_t imageTextures() const { return stageRenderer_ ? stageRenderer_->imageTextureCount() : 0; }

  testsupport::TempDir folder_;
  Scheduler scheduler_;
  std::shared_ptr<FontLibrary> fonts_;
  DisplayFactory factory_;
  Stage stage_;

 private:
  void prepare(int width, int height) {
    if (!canvas_ || canvas_->w != width || canvas_->h != height) {
      stageRenderer_.reset();
      renderer_.reset();
      canvas_ = makeRgbaSurface(width, height);
      renderer_.reset(SDL_CreateSoftwareRenderer(canvas_.get()));
      stageRenderer_ = std::make_unique<StageRenderer>(renderer_.get(), resources(), *fonts_);
    }
  }

  SurfacePtr canvas_;
  RendererPtr renderer_;
  std::unique_ptr<StageRenderer> stageRenderer_;
};

}  // namespace engine::rendertest
