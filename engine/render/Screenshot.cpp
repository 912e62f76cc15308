/*
 * Draws a display tree without a window, into memory or on into a PNG file. The surface is made
 * first, a software renderer is bound to it, and a StageRenderer that lives only for the one frame
 * draws through that; the file is written only once encoding has succeeded.
 */
#include "engine/render/Screenshot.h"

#include <SDL_image.h>

#include "engine/display/Stage.h"
#include "engine/files/FileIO.h"
#include "engine/render/ImageEncoding.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"

namespace engine {

SurfacePtr renderToSurface(const Group& root, const std::filesystem::path& resourceDir, FontLibrary& fonts, int width,
                           int height) {
  SurfacePtr surface = makeRgbaSurface(width, height);
  if (!surface) return nullptr;
  RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  if (!renderer) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: no software renderer: %s", SDL_GetError());
    return nullptr;
  }
  {
    // The inner scope destroys the stage and its textures before the renderer that they belong to.
    StageRenderer stage(renderer.get(), resourceDir, fonts);
    stage.render(root, width / kContentWidth, height / kContentHeight);
    // SDL may queue draw commands; the flush makes them reach the surface's pixels before the
    // caller reads them.
    SDL_RenderFlush(renderer.get());
  }
  return surface;
}

bool writeScreenshot(const Group& root, const std::filesystem::path& resourceDir, FontLibrary& fonts,
                     const std::filesystem::path& out) {
  SurfacePtr shot =
      renderToSurface(root, resourceDir, fonts, static_cast<int>(kContentWidth), static_cast<int>(kContentHeight));
  if (!shot) return false;
  const auto png = encodePng(shot.get());
  if (!png) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot encode %s: %s", out.c_str(), IMG_GetError());
    return false;
  }
  if (!writeFileAtomic(out, *png)) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot write %s", out.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
