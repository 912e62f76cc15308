/*
 * Draws a display tree through SDL and redraws only the areas that changed. Each frame walks the
 * tree twice with the same code: the record pass lists a signature and an area for each call, and
 * the draw pass repeats the walk once per area to be redrawn, with the clip set to it. The list is
 * kept to be compared with the next frame's. Masked objects and turned scroll views are composed
 * into textures of their own, kept per object and remade when their inputs change. Everything
 * fetched is stamped with the frame number, by which the sweeps drop what is no longer used.
 */
#include "engine/render/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/ImageScaling.h"
#include "engine/render/MaskCompose.h"
#include "engine/render/RgbaSurface.h"
#include "engine/render/ScreenPlacement.h"
#include "engine/render/TextureUpload.h"

namespace engine {

namespace {

constexpr int kMaxOffscreenSide = 4096;
// Pixels beyond a call's box that smoothing and rounding may still touch.
constexpr double kEdgeMargin = 2;

// Rounds to the nearest step, so a base of 255 at alpha 0.5 gives 128. Signatures use this value
// too: a fade too small to change the byte causes no redraw.
Uint8 opacity(std::uint8_t base, double alpha) {
  return static_cast<Uint8>(std::lround(base * std::clamp(alpha, 0.0, 1.0)));
}

bool sameBounds(const Bounds& a, const Bounds& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Scroll views may carry the kind of the group they extend.
const ScrollView* asScrollView(const DisplayObject& object) {
  if (object.kind() == DisplayKind::ScrollView) return static_cast<const ScrollView*>(&object);
  if (object.kind() == DisplayKind::Group) return dynamic_cast<const ScrollView*>(&object);
  return nullptr;
}

Bounds grown(const Bounds& b, double margin) {
  return {b.left - margin, b.top - margin, b.right + margin, b.bottom + margin};
}

// Pixels an image is scaled to when loaded: its content size on this output.
int drawnPixels(double units, double pixelsPerUnit, int most = kMaxImageSide) {
  // At least one pixel, however small the box. The inner max keeps the clamp's limits in order
  // when `most` is 0, as when a strip has more columns than kMaxImageSide.
  return std::clamp(static_cast<int>(std::lround(units * pixelsPerUnit)), 1, std::max(1, most));
}

int offscreenSide(double units, double pixelsPerUnit) {
  // The small subtraction stops rounding noise from adding a pixel: 100.0000001 gives 100, not
  // 101. Above the limit the texture has fewer pixels than the box and is stretched when drawn.
  return std::clamp(static_cast<int>(std::ceil(units * pixelsPerUnit - 1e-6)), 1, kMaxOffscreenSide);
}

// A straight copy drawn at another size than the texture's (composed
// textures, not made yet in the record pass, are drawn at their own size).
bool isScaledCopy(SDL_Texture* texture, const SDL_Rect* source, const QuadPlacement& q) {
  if (!texture || q.angle != 0) return false;
  int w = 0;
  int h = 0;
  if (source) {
    w = source->w;
    h = source->h;
  } else {
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  }
  return std::lround(q.dst.w) != w || std::lround(q.dst.h) != h;
}

StageRenderer::Coverage coverageOf(const ImageTextures::Entry& entry) {
  return entry.opaque ? StageRenderer::Coverage::Opaque : StageRenderer::Coverage::Translucent;
}

}  // namespace

StageRenderer::StageRenderer(SDL_Renderer* renderer, std::filesystem::path resourceDir, FontLibrary& fonts)
    : renderer_(renderer),
      images_(renderer, resourceDir),
      pixels_(resourceDir),
      lines_(renderer, fonts),
      clip_(renderer) {
  SDL_RendererInfo info{};
  // A renderer that cannot be identified is treated like the software one, which only costs larger
  // redraws.
  clipShiftsScaledCopies_ =
      SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string_view(info.name) == "software";
}

StageRenderer::~StageRenderer() = default;

void StageRenderer::render(const Group& root, double scaleX, double scaleY) {
  drawFrame(root, Affine::scaling(scaleX, scaleY), std::nullopt, true);
}

void StageRenderer::render(const Group& root, const LetterboxFit& fit) {
  drawFrame(root, fit.toWindow(), fit.canvasBox(), true);
}

// Redraws what changed since the last frame drawn by either render or update; the first frame and
// a changed output size redraw everything.
FrameUpdate StageRenderer::update(const Group& root, double scaleX, double scaleY) {
  return drawFrame(root, Affine::scaling(scaleX, scaleY), std::nullopt, false);
}

FrameUpdate StageRenderer::update(const Group& root, const LetterboxFit& fit) {
  return drawFrame(root, fit.toWindow(), fit.canvasBox(), false);
}

FrameUpdate StageRenderer::drawFrame(const Group& root, const Affine& toOutput, const std::optional<Bounds>& canvas,
                                     bool whole) {
  ++frame_;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  // The larger of the two axis scales: at 2 by 1.5, text and images are prepared at 2 and shrunk
  // on the other axis, not enlarged.
  textScale_ = std::max(std::abs(toOutput.a), std::abs(toOutput.d));
  // What was composed for objects that no longer exist goes at once: a
  // scene left behind frees its offscreen pixels even when frames are rare.
  std::erase_if(compositions_, [](const auto& item) { return item.second.owner.expired(); });

  // Recording has to come first: it fills the list that the areas are worked out from, and leaves
  // in each offscreen composition the signature that the draw pass checks its texture against.
  DrawOps ops;
  pass_ = Pass::Record;
  ops_ = &ops;
  walk(root, toOutput, canvas, width, height);
  pass_ = Pass::Draw;
  ops_ = nullptr;

  const SDL_Rect output{0, 0, width, height};
  FrameUpdate update;
  if (whole || !haveLast_ || width != lastWidth_ || height != lastHeight_) {
    update.areas = {output};
  } else {
    update.areas =
        withIndivisibleCallsWhole(mergedAreas(changedAreas(lastOps_, ops), width, height), ops, width, height);
  }
  update.whole = update.areas.size() == 1 && SDL_RectEquals(&update.areas[0], &output);
  for (const SDL_Rect& area : update.areas) {
    clip_.reset(width, height);
    clip_.push(area);
    // The area is painted black without blending before anything is drawn again. Without this,
    // translucent objects would add to their own pixels from the frame before and grow denser.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    walk(root, toOutput, canvas, width, height);
  }
  // Kept after whole redraws as well, so that the next update has a complete list to compare with.
  lastOps_ = std::move(ops);
  haveLast_ = true;
  lastWidth_ = width;
  lastHeight_ = height;
  if (frame_ % kSweepEveryFrames == 0) sweep();
  return update;
}

void StageRenderer::walk(const Group& root, const Affine& toOutput, const std::optional<Bounds>& canvas, int width,
                         int height) {
  // In the draw pass drawFrame has already narrowed the clip to one area, which a reset here would
  // lose.
  if (pass_ == Pass::Record) clip_.reset(width, height);
  // Nothing the canvas holds beyond its edges shows on the bars.
  const bool shown = !canvas || clip_.push(pixelRect(*canvas));
  if (shown) draw(root, toOutput, 1.0);
  if (canvas && shown) clip_.pop();
}

// Lists one call for comparison with the next frame. Its box is grown by the margin and cut to the
// clip, and a call with nothing left is not listed: a box from 10 to 20 with margin 2 reaches 8 to
// 22, and a clip ending at 15 leaves 8 to 15.
void StageRenderer::record(const OpSignature& signature, const Bounds& screen, double margin, bool indivisible) {
  const SDL_Rect reach = pixelRect(grown(screen, margin));
  SDL_Rect area;
  if (!SDL_IntersectRect(&reach, &clip_.visible(), &area)) return;
  // The clip decides the pixels as much as the call does.
  OpSignature s = signature;
  s.add(clip_.visible());
  ops_->push_back({s.value(), area, indivisible});
}

void StageRenderer::sweep() {
  images_.sweep(frame_);
  lines_.sweep(frame_);
  pixels_.sweep(frame_);
  std::erase_if(compositions_, [this](const auto& item) { return unusedFor(item.second.lastUsed, frame_); });
}

// Draws one object and what it holds, with transforms and alphas multiplied on the way down: a
// child at 0.5 in a group at 0.5 is drawn at 0.25. A transform without an inverse, such as a scale
// of 0, flattens the object to nothing, so it is skipped.
void StageRenderer::draw(const DisplayObject& object, const Affine& parent, double alpha) {
  if (!object.visible || object.alpha <= 0) return;
  const double a = alpha * object.alpha;
  const Affine m = parent * object.localTransform();
  if (!m.invertible()) return;
  // The mask is tested before the turned view, because a masked object other than an image is
  // drawn unturned offscreen anyway, where a scroll view can use its clip.
  if (object.mask) {
    drawMasked(object, m, a);
  } else if (const ScrollView* view = asScrollView(object); view && !isAxisAligned(m)) {
    // A clip rectangle cannot follow a turned view: draw it unturned offscreen.
    const Bounds box = view->viewBox();
    drawOffscreen(object, m, a, box, nullptr, {}, box);
  } else {
    drawContent(object, m, a);
  }
}

void StageRenderer::drawContent(const DisplayObject& object, const Affine& m, double alpha) {
  switch (object.kind()) {
    case DisplayKind::Group:
    case DisplayKind::ScrollView:
      if (const ScrollView* view = asScrollView(object)) {
        drawScrollView(*view, m, alpha);
      } else {
        drawChildren(static_cast<const Group&>(object), m, alpha);
      }
      break;
    case DisplayKind::Image: drawImage(static_cast<const Image&>(object), m, alpha); break;
    case DisplayKind::FrameStrip: drawFrameStrip(static_cast<const FrameStrip&>(object), m, alpha); break;
    case DisplayKind::Rectangle: drawRectangle(static_cast<const Rectangle&>(object), m, alpha); break;
    case DisplayKind::Text: drawText(static_cast<const Text&>(object), m, alpha); break;
  }
}

void StageRenderer::drawChildren(const Group& group, const Affine& m, double alpha) {
  const Affine inner = m * group.childTransform();
  // Later children are drawn over earlier ones.
  for (std::size_t i = 0; i < group.size(); ++i) draw(*group.at(i), inner, alpha);
}

void StageRenderer::drawScrollView(const ScrollView& view, const Affine& m, double alpha) {
  const Bounds box = view.viewBox();
  if (view.background) fillBox(box, 0, m, *view.background, alpha);
  if (!isAxisAligned(m)) {
    drawChildren(view, m, alpha);
    return;
  }
  // A false result means that nothing of the view is visible, and such a push has no matching pop.
  if (!clip_.push(pixelRect(screenBounds(m, box)))) return;
  drawChildren(view, m, alpha);
  clip_.pop();
}

void StageRenderer::drawImage(const Image& image, const Affine& m, double alpha) {
  const Bounds box = image.localBounds();
  // Tested before the lookup, so images outside the clip are not requested from the cache.
  if (!onScreen(m, box)) return;
  const ImageTextures::Entry& entry = images_.get(image.resolvedFile(), drawnPixels(box.width(), textScale_),
                                                  drawnPixels(box.height(), textScale_), frame_);
  if (!entry.texture) return;
  // The content is named by file and size rather than by texture address, which says nothing about
  // the pixels and may be used again.
  OpSignature content;
  content.add(image.resolvedFile()).add(entry.width).add(entry.height);
  drawTexture(entry.texture.get(), content.value(), nullptr, box, m, alpha, coverageOf(entry));
}

void StageRenderer::drawFrameStrip(const FrameStrip& strip, const Affine& m, double alpha) {
  const Bounds box = strip.localBounds();
  if (!onScreen(m, box)) return;
  const FrameStrip::Sheet& sheet = strip.sheet();
  const int columns = std::max(1, sheet.columns);
  // Rounds up, so a part-filled last row counts: 10 frames in 4 columns make 3 rows.
  const int rows = std::max(1, (sheet.frameCount + columns - 1) / columns);
  // The sheet is scaled so that every frame is its drawn size, on whole pixels.
  const int frameWidth = drawnPixels(box.width(), textScale_, kMaxImageSide / columns);
  const int frameHeight = drawnPixels(box.height(), textScale_, kMaxImageSide / rows);
  const ImageTextures::Entry& entry = images_.get(sheet.resolvedFile, frameWidth * columns, frameHeight * rows, frame_);
  if (!entry.texture) return;
  // Frames count from 1, left to right and then down: in 4 columns, frame 6 has index 5, which is
  // column 1 of row 1, both counted from 0.
  const int index = std::clamp(strip.frame(), 1, sheet.frameCount) - 1;
  const SDL_Rect source{index % columns * frameWidth, index / columns * frameHeight, frameWidth, frameHeight};
  OpSignature content;
  content.add(sheet.resolvedFile).add(entry.width).add(entry.height);
  drawTexture(entry.texture.get(), content.value(), &source, box, m, alpha, coverageOf(entry));
}

void StageRenderer::drawRectangle(const Rectangle& rect, const Affine& m, double alpha) {
  const Bounds box = rect.localBounds();
  const bool stroked = rect.stroke.a > 0 && rect.strokeWidth > 0;
  // Half the stroke lies outside the box, so a stroke 4 wide can still show when the box itself is
  // up to 2 units out of view.
  if (!onScreen(m, stroked ? grown(box, rect.strokeWidth / 2) : box)) return;
  // The fill goes first, so that the inner half of the stroke lies over it.
  if (rect.fill.a > 0) fillBox(box, rect.cornerRadius, m, rect.fill, alpha);
  if (stroked) {
    const Color c = rect.stroke;
    const Uint8 a = opacity(c.a, alpha);
    if (pass_ == Pass::Record) {
      OpSignature s;
      // The leading number differs for each kind of signature built in this class, so that a fill
      // and a stroke with like values do not pass for the same call.
      s.add(3).add(box).add(rect.cornerRadius).add(rect.strokeWidth).add(m).add(Color{c.r, c.g, c.b, a});
      record(s, screenBounds(m, grown(box, rect.strokeWidth / 2)), kEdgeMargin);
      return;
    }
    mesh_.stroke(box, rect.cornerRadius, rect.strokeWidth, m, {c.r, c.g, c.b, a});
    submitMesh();
  }
}

void StageRenderer::drawText(const Text& text, const Affine& m, double alpha) {
  const Bounds box = text.localBounds();
  if (!onScreen(m, box)) return;
  // Only blocks with a set height are cut at their box; other text may run past it.
  const bool fixedBlock = text.isBlock() && text.blockHeight() > 0;
  if (!fixedBlock || !isAxisAligned(m)) {
    drawTextLines(text, m, alpha);
    return;
  }
  if (!clip_.push(pixelRect(screenBounds(m, box)))) return;
  drawTextLines(text, m, alpha);
  clip_.pop();
}

void StageRenderer::drawTextLines(const Text& text, const Affine& m, double alpha) {
  const int pixelSize = static_cast<int>(std::lround(text.fontSize() * textScale_));
  if (pixelSize <= 0) return;
  const double unitsPerPixel = text.fontSize() / pixelSize;
  // The colour's own alpha is folded in here and reaches the signature through drawTexture, which
  // is why the content below is signed with alpha 255.
  const double opacityNow = alpha * text.color.a / 255.0;
  if (opacityNow <= 0) return;
  const Bounds box = text.localBounds();
  const double lineHeight = text.lineHeight();
  // Turned blocks of fixed height cannot be clipped: they drop the lines that overflow.
  const bool dropOverflow = text.isBlock() && text.blockHeight() > 0 && !isAxisAligned(m);
  const std::vector<std::string>& lines = text.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double top = box.top + static_cast<double>(i) * lineHeight;
    // Lines run downwards, so the first one past the end finishes the loop. In a box of 100 with
    // lines of 30, the fourth starts at 90: unturned it is drawn and clipped, turned it is
    // dropped, since 120 is over 100.5.
    if (top >= box.bottom || (dropOverflow && top + lineHeight > box.bottom + 0.5)) break;
    if (lines[i].empty() || !onScreen(m, {box.left, top, box.right, top + lineHeight})) continue;
    const LineTextures::Line& line = lines_.get(text.font(), pixelSize, text.color, lines[i], frame_);
    if (!line.texture) continue;
    OpSignature content;
    content.add(text.font()).add(pixelSize).add(Color{text.color.r, text.color.g, text.color.b, 255}).add(lines[i]);
    const double w = line.width * unitsPerPixel;
    const double h = line.height * unitsPerPixel;
    double left = box.left;
    if (text.align == TextAlign::Centre) left = box.left + (box.width() - w) / 2;
    if (text.align == TextAlign::Right) left = box.right - w;
    // Centres the texture in its line, whatever its height in pixels.
    const double y = top + (lineHeight - h) / 2;
    drawTexture(line.texture.get(), content.value(), nullptr, {left, y, left + w, y + h}, m, opacityNow);
  }
}

void StageRenderer::drawMasked(const DisplayObject& object, const Affine& m, double alpha) {
  const Mask& mask = *object.mask;
  if (mask.width <= 0 || mask.height <= 0) return;
  const MaskPlane* plane =
      pixels_.mask(mask.resolvedFile.empty() ? mask.file : mask.resolvedFile, drawnPixels(mask.width, textScale_),
                   drawnPixels(mask.height, textScale_), frame_);
  // Without its mask the object is not drawn at all, rather than shown unmasked.
  if (!plane) return;
  // The mask's x and y are its centre: x 50 with width 20 spans 40 to 60.
  const Bounds maskBox{mask.x - mask.width / 2, mask.y - mask.height / 2, mask.x + mask.width / 2,
                       mask.y + mask.height / 2};
  // Images are masked straight from their pixels on the CPU and need no render target; other kinds
  // have to be drawn first and read back.
  if (object.kind() == DisplayKind::Image) {
    drawMaskedImage(static_cast<const Image&>(object), m, alpha, *plane, maskBox);
  } else {
    drawOffscreen(object, m, alpha, maskBox, plane, mask.resolvedFile.empty() ? mask.file : mask.resolvedFile, maskBox);
  }
}

void StageRenderer::drawMaskedImage(const Image& image, const Affine& m, double alpha, const MaskPlane& plane,
                                    const Bounds& maskBox) {
  const Bounds imageBox = image.localBounds();
  if (!onScreen(m, imageBox)) return;
  // Fetched on every draw so the pixels stay cached while the mask may still move.
  const SDL_Surface* pixels = pixels_.image(image.resolvedFile(), drawnPixels(imageBox.width(), textScale_),
                                            drawnPixels(imageBox.height(), textScale_), frame_);
  if (!pixels) return;
  Composition& c = composition(image);
  const std::string& maskFile = image.mask->resolvedFile;
  if (pass_ == Pass::Record) {
    OpSignature s;
    s.add(4)
        .add(image.resolvedFile())
        .add(maskFile)
        .add(imageBox)
        .add(maskBox)
        .add(m)
        .add(static_cast<int>(opacity(255, alpha)));
    record(s, screenBounds(m, imageBox), kEdgeMargin);
    return;
  }
  // Position and alpha are left out on purpose: moving or fading the image as a whole reuses the
  // texture, and only new files, a new pixel size or a mask shifted against the image compose it
  // again.
  const bool current = c.composed && c.file == image.resolvedFile() && c.maskFile == maskFile &&
                       sameBounds(c.imageBox, imageBox) && sameBounds(c.maskBox, maskBox) &&
                       c.imageWidth == pixels->w && c.imageHeight == pixels->h;
  if (!current) {
    // Set before the result is known: after a failure `box` stays empty and nothing is drawn or
    // tried again until one of the inputs changes.
    c.composed = true;
    c.file = image.resolvedFile();
    c.maskFile = maskFile;
    c.imageBox = imageBox;
    c.maskBox = maskBox;
    c.imageWidth = pixels->w;
    c.imageHeight = pixels->h;
    c.box = composeMaskedImage(pixels, imageBox, plane, maskBox, c.pixels, sampler_);
    if (c.box && !upload(renderer_, c.texture, c.pixels.get())) c.box.reset();
  }
  if (c.box) drawTexture(c.texture.get(), 0, nullptr, *c.box, m, alpha);
}

// Draws an object unturned into a texture covering `box`, then places that texture with `m`. The
// plane is null for a turned scroll view, which needs no mask. The record pass works out what the
// texture should hold, and the draw pass remakes it only if it holds something else.
void StageRenderer::drawOffscreen(const DisplayObject& object, const Affine& m, double alpha, const Bounds& box,
                                  const MaskPlane* plane, std::string_view maskFile, const Bounds& maskBox) {
  if (box.empty() || !onScreen(m, box)) return;
  // The lengths of the transform's axes give pixels per unit whatever the turn: at scale 2 turned
  // by 30 degrees, hypot(1.732, 1) is 2, so a box 100 wide gets 200 pixels.
  const int width = offscreenSide(box.width(), std::hypot(m.a, m.b));
  const int height = offscreenSide(box.height(), std::hypot(m.c, m.d));
  Composition& c = composition(object);
  c.composed = false;
  if (pass_ == Pass::Record) {
    // What the object draws, listed on its own surface, is what its texture is made from.
    DrawOps inner;
    // Calls made inside go to a list of their own, as their areas are in this surface's pixels,
    // not the output's. Nested offscreen objects each save and restore the list around them.
    DrawOps* outer = std::exchange(ops_, &inner);
    clip_.beginSurface(width, height);
    const Affine toPixels =
        Affine::scaling(width / box.width(), height / box.height()) * Affine::translation(-box.left, -box.top);
    // The contents are drawn at full alpha and the fade is applied to the finished texture.
    // Overlapping children then fade as one, and a fade does not change the inner signature.
    drawContent(object, toPixels, 1.0);
    clip_.pop();
    ops_ = outer;
    OpSignature s;
    s.add(5).add(width).add(height).add(box).add(maskFile).add(maskBox);
    for (const DrawOp& op : inner) s.add(op.signature).add(op.area);
    c.wanted = s.value();
    drawTexture(nullptr, c.wanted, nullptr, box, m, alpha);
    return;
  }
  if (!c.texture || c.madeFrom != c.wanted) {
    // Cleared before the attempt, so that a failure part of the way through is not taken for a
    // finished texture and is tried again at the next draw.
    c.madeFrom = 0;
    if (!composeOffscreen(object, c, width, height, box, plane, maskBox)) return;
    c.madeFrom = c.wanted;
  }
  drawTexture(c.texture.get(), c.wanted, nullptr, box, m, alpha);
}

bool StageRenderer::composeOffscreen(const DisplayObject& object, Composition& c, int width, int height,
                                     const Bounds& box, const MaskPlane* plane, const Bounds& maskBox) {
  if (!ensureTarget(c, width, height)) return false;
  if (!c.pixels || c.pixels->w != width || c.pixels->h != height) c.pixels = makeRgbaSurface(width, height);
  if (!c.pixels) return false;

  // Saved because compositions nest: an object inside may switch targets while this one is being
  // drawn.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, c.target.get()) != 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: cannot draw offscreen: %s", SDL_GetError());
    return false;
  }
  ++offscreenDraws_;
  // The clip starts again at the full surface instead of the area being redrawn, since the texture
  // is kept for later frames and must be complete.
  clip_.beginSurface(width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  const Affine toPixels =
      Affine::scaling(width / box.width(), height / box.height()) * Affine::translation(-box.left, -box.top);
  drawContent(object, toPixels, 1.0);
  // Has to come before the target is switched back, because SDL reads from the current target. A
  // failure is acted on only after target and clip are restored.
  const bool read = SDL_RenderReadPixels(renderer_, nullptr, kRgbaFormat, c.pixels->pixels, c.pixels->pitch) == 0;
  SDL_SetRenderTarget(renderer_, previous);
  clip_.pop();
  if (!read) return false;
  applyMask(c.pixels.get(), box, plane, maskBox, sampler_);
  return upload(renderer_, c.texture, c.pixels.get());
}

bool StageRenderer::ensureTarget(Composition& c, int width, int height) {
  if (c.target) {
    int w = 0;
    int h = 0;
    SDL_QueryTexture(c.target.get(), nullptr, nullptr, &w, &h);
    if (w == width && h == height) return true;
  }
  c.target.reset(SDL_CreateTexture(renderer_, kRgbaFormat, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!c.target) {
    // Another channel order does no harm, as reading back converts to kRgbaFormat.
    c.target.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
  }
  if (!c.target) SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "render: no offscreen texture: %s", SDL_GetError());
  return c.target != nullptr;
}

// Finds or starts the object's entry and stamps it as used. Objects must be owned by a shared_ptr,
// or the owner is empty and the entry starts afresh at every call. Callers hold the reference
// while nested objects add entries, so the container must not move its elements.
StageRenderer::Composition& StageRenderer::composition(const DisplayObject& object) {
  Composition& c = compositions_[&object];
  // A new object may live where a destroyed one did; it starts afresh.
  if (c.owner.lock().get() != &object) {
    c = Composition{};
    c.owner = object.weak_from_this();
  }
  c.lastUsed = frame_;
  return c;
}

void StageRenderer::drawTexture(SDL_Texture* texture, std::uint64_t content, const SDL_Rect* source,
                                const Bounds& local, const Affine& m, double alpha, Coverage coverage) {
  const QuadPlacement q = placeQuad(m, local);
  if (pass_ == Pass::Record) {
    OpSignature s;
    s.add(1).add(content).add(local).add(m).add(static_cast<int>(opacity(255, alpha)));
    if (source) s.add(*source);
    record(s, screenBounds(m, local), kEdgeMargin, clipShiftsScaledCopies_ && isScaledCopy(texture, source, q));
    return;
  }
  // Rounding can leave a thin box with no pixels: 10.1 to 10.4 becomes 10 to 10.
  if (q.dst.w <= 0 || q.dst.h <= 0) return;
  // An image's blending is chosen per draw: the same texture may be drawn faded or turned elsewhere.
  if (coverage != Coverage::Kept)
    SDL_SetTextureBlendMode(texture, imageBlendMode(coverage == Coverage::Opaque, q, alpha));
  // Set for each draw, as alpha belongs to the texture, which several objects may share.
  setAlpha(texture, alpha);
  if (q.angle == 0 && q.flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, texture, source, &q.dst);
  } else {
    SDL_RenderCopyExF(renderer_, texture, source, &q.dst, q.angle, nullptr, q.flip);
  }
}

void StageRenderer::fillBox(const Bounds& box, double radius, const Affine& m, Color color, double alpha) {
  const Uint8 a = opacity(color.a, alpha);
  if (a == 0) return;
  if (pass_ == Pass::Record) {
    OpSignature s;
    s.add(2).add(box).add(radius).add(m).add(Color{color.r, color.g, color.b, a});
    record(s, screenBounds(m, box), kEdgeMargin);
    return;
  }
  // Square, unturned boxes are filled as whole pixels; rounded or turned ones need the mesh and
  // its smoothed edges.
  if (radius <= 0 && isAxisAligned(m)) {
    const SDL_Rect rect = pixelRect(screenBounds(m, box));
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, a);
    // An opaque fill covers what lies below exactly: blending would only cost time.
    if (a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &rect);
    // Blending is put back because later translucent fills count on the mode set at the start of
    // the area.
    if (a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  mesh_.fill(box, radius, m, {color.r, color.g, color.b, a});
  submitMesh();
}

// Sends what the mesh holds now, so it must follow each fill or stroke before the next one reuses
// the buffers.
void StageRenderer::submitMesh() {
  const auto& vertices = mesh_.vertices();
  const auto& indices = mesh_.indices();
  if (indices.empty()) return;
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

// Tests against the current clip, so objects scrolled out of a view or outside the area being
// redrawn are skipped as well.
bool StageRenderer::onScreen(const Affine& m, const Bounds& local) const {
  return overlaps(screenBounds(m, local), clip_.visible());
}

}  // namespace engine
