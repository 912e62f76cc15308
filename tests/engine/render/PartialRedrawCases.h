/*
 * Builds one scene, changes it frame by frame and compares a canvas that is only updated with the
 * same tree drawn whole. step() updates the kept canvas; kept() and whole() then return the two
 * pictures for compare(), and expectEveryFrameWhole() runs that loop. Each of these helpers goes
 * to the GPU canvas if there is one and otherwise to the fixture's software canvas. That choice is
 * made in SetUp(), after the constructor has built the scene, so the helpers can't be used in the
 * constructor.
 */
#pragma once
// Frames drawn by updating only what changed must match frames drawn whole:
// the cases, run on each renderer by the files that include this one.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GpuCanvas.h"
#include "RenderFixture.h"
#include "engine/display/ScrollView.h"

namespace engine::rendertest {

// Where two pictures of the same size differ, and by how much at most.
struct Difference {
  int pixels = 0;
  int largest = 0;
  // Coordinates stay at -1 when the pictures are equal.
  int firstX = -1;
  int firstY = -1;
  int worstX = -1;
  int worstY = -1;
  Color worstA;
  Color worstB;
};

// A pixel's difference is the largest of its red, green and blue differences, so (10, 20, 30)
// against (12, 15, 30) counts as 5. Alpha is ignored. The loops follow the size of `a`, so `b`
// must be at least as large.
inline Difference compare(const SDL_Surface* a, const SDL_Surface* b) {
  Difference d;
  for (int y = 0; y < a->h; ++y) {
    const std::uint8_t* pa = rgbaRow(a, y);
    const std::uint8_t* pb = rgbaRow(b, y);
    for (int x = 0; x < a->w; ++x) {
      int off = 0;
      for (int c = 0; c < 3; ++c) off = std::max(off, std::abs(int{pa[4 * x + c]} - int{pb[4 * x + c]}));
      if (off == 0) continue;
      // True only for the first differing pixel, as the count is read before it goes up.
      if (d.pixels++ == 0) {
        d.firstX = x;
        d.firstY = y;
      }
      // Must run before `largest` is raised below, or it would never hold. Of equal differences
      // the first one stays.
      if (off > d.largest) {
        d.worstX = x;
        d.worstY = y;
        d.worstA = Color{pa[4 * x], pa[4 * x + 1], pa[4 * x + 2], pa[4 * x + 3]};
        d.worstB = Color{pb[4 * x], pb[4 * x + 1], pb[4 * x + 2], pb[4 * x + 3]};
      }
      d.largest = std::max(d.largest, off);
    }
  }
  return d;
}

// Overlapping areas count more than once, so this is an upper bound on the pixels touched.
inline long coveredPixels(const FrameUpdate& update) {
  long total = 0;
  for (const SDL_Rect& r : update.areas) total += static_cast<long>(r.w) * r.h;
  return total;
}

// A scene of a background picture, a few small moving things and a window
// dragged across them.
struct Case {
  int backWidth;
  const char* renderer;  // software, or SDL's name of a GPU renderer
};

class PartialRedraw : public RenderTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The background is drawn at twice its file's size unless `backWidth` is
  // its drawn width: a scaled copy is redrawn whole wherever anything over it
  // changes, as clipping it would move its pixels.
  PartialRedraw() : PartialRedraw(GetParam().backWidth) {}
  explicit PartialRedraw(int backWidth) {
    const int backHeight = backWidth * 3 / 4;
    writeImage("images/back.png", backWidth, backHeight, [backWidth](int x, int y) {
      // Mapped to the drawn size, so files of different widths hold the same picture. There x
      // stays below 1024 and y below 768, so x / 4 and y / 3 fit a byte; the third channel wraps
      // along diagonals, which makes shifted pixels stand out.
      x = x * 1024 / backWidth;
      y = y * 1024 / backWidth;
      return Color{static_cast<std::uint8_t>(x / 4), static_cast<std::uint8_t>(y / 3),
                   static_cast<std::uint8_t>((x + y) % 256), 255};
    });
    writeImage("images/star.png", 60, 60, [](int x, int y) {
      const int dx = x - 30;
      const int dy = y - 30;
      const int r2 = dx * dx + dy * dy;
      // Alpha falls from 255 at the centre to 31 at the rim, where r2 is 899 and r2 / 4 is 224, so
      // it can't go below zero.
      return r2 < 900 ? Color{255, 230, 60, static_cast<std::uint8_t>(255 - r2 / 4)} : Color{0, 0, 0, 0};
    });
    back_ = factory_.newImage(parent(), "images/back.png", 1024, 768);
    back_->x = 512;
    back_->y = 384;
    for (int i = 0; i < 3; ++i) {
      auto star = factory_.newImage(parent(), "images/star.png", 75, 75);
      star->x = 150 + 300 * i;
      star->y = 120;
      stars_.push_back(star);
    }
    target_ = factory_.newRect(parent(), 115, 115);
    target_->cornerRadius = 57;
    target_->fill = {200, 30, 40, 255};
    target_->stroke = {250, 200, 40, 255};
    target_->strokeWidth = 6;
    target_->x = 700;
    target_->y = 500;
    label_ = factory_.newText(parent(), "Position 1", "DejaVuSans.ttf", 28);
    label_->color = kWhite;
    label_->x = 200;
    label_->y = 600;
    window_ = factory_.newGroup(parent());
    auto panel = factory_.newRect(window_.get(), 300, 200);
    panel->fill = {30, 30, 60, 230};
    panel->cornerRadius = 12;
    auto title = factory_.newText(window_.get(), "Settings", "DejaVuSans-Bold.ttf", 24);
    title->color = kWhite;
    title->y = -70;
    window_->x = 100;
    window_->y = 300;
  }

  void SetUp() override {
    // Leaving gpu_ null is what selects the software canvas.
    if (std::string(GetParam().renderer) == "software") return;
    gpu_ = std::make_unique<GpuCanvas>(GetParam().renderer, resources(), *fonts_);
    // Skipping in SetUp() keeps the test body from running, so the helpers never meet a GPU canvas
    // that isn't ready.
    if (!gpu_->ready()) GTEST_SKIP() << "no " << GetParam().renderer << " renderer here: " << SDL_GetError();
  }

  // The kept canvas, brought up to date; drawn whole; read back; and the
  // same tree drawn whole on a canvas of its own.
  FrameUpdate step() { return gpu_ ? gpu_->update(root()) : drawChanges(); }
  void stepWhole() {
    if (gpu_) {
      gpu_->drawWholeOnKept(root());
    } else {
      draw();
    }
  }
  SurfacePtr kept() {
    if (gpu_) return gpu_->kept();
    SurfacePtr copy = makeRgbaSurface(canvas()->w, canvas()->h);
    // Copied row by row because the two surfaces may pad their rows differently.
    for (int y = 0; y < canvas()->h; ++y) {
      std::memcpy(rgbaRow(copy.get(), y), rgbaRow(canvas(), y), static_cast<std::size_t>(canvas()->w) * 4);
    }
    return copy;
  }
  SurfacePtr whole() { return gpu_ ? gpu_->drawnWhole(root()) : drawnAfresh(); }
  std::uint64_t offscreenDrawsOfKept() const { return gpu_ ? gpu_->offscreenDraws() : offscreenDraws(); }

  // Updates the kept canvas after each change and compares it with the
  // same tree drawn whole; returns the largest share of the screen redrawn.
  double expectEveryFrameWhole(const std::vector<std::function<void(int)>>& changes, int frames) {
    // Draws the untouched scene first, so that frame 0 has only its own changes to redraw.
    step();
    double largestShare = 0;
    for (int f = 0; f < frames; ++f) {
      // All changes are made before the single update, as they would be within one frame.
      for (const auto& change : changes) change(f);
      const FrameUpdate update = step();
      largestShare = std::max(largestShare, static_cast<double>(coveredPixels(update)) / (1024.0 * 768.0));
      const Difference d = compare(kept().get(), whole().get());
      EXPECT_EQ(d.pixels, 0) << "frame " << f << ": " << d.pixels << " pixels differ, by up to " << d.largest
                             << ", first at " << d.firstX << ", " << d.firstY << ", worst at " << d.worstX << ", "
                             << d.worstY << ": " << ::testing::PrintToString(d.worstA) << " against "
                             << ::testing::PrintToString(d.worstB);
      // A wrong pixel stays on the kept canvas until something redraws it, so later frames would
      // mostly repeat the same failure.
      if (d.pixels != 0) break;
    }
    return largestShare;
  }

  static bool backgroundAtItsSize() { return GetParam().backWidth == 1024; }

  // Null in the software case.
  std::unique_ptr<GpuCanvas> gpu_;

  std::shared_ptr<Image> back_;
  std::vector<std::shared_ptr<Image>> stars_;
  std::shared_ptr<Rectangle> target_;
  std::shared_ptr<Text> label_;
  std::shared_ptr<Group> window_;
};

TEST_P(PartialRedraw, AnUnchangedFrameDrawsNothing) {
  // Nothing has been drawn yet, so the first update has to cover the whole canvas.
  EXPECT_TRUE(step().whole);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(step().changed());
}

TEST_P(PartialRedraw, SmallMovingThingsRedrawOnlyTheirRectanglesAndLeaveNoTrace) {
  const double share = expectEveryFrameWhole({[this](int f) {
                                                for (std::size_t i = 0; i < stars_.size(); ++i) {
                                                  stars_[i]->rotation = 7.0 * f + 40.0 * static_cast<double>(i);
                                                  stars_[i]->xScale = stars_[i]->yScale =
                                                      1 + 0.1 * std::sin(f * 0.4 + static_cast<double>(i));
                                                  // Runs between 0.2 and 1, so the stars fade but
                                                  // never vanish.
                                                  stars_[i]->alpha = 0.6 + 0.4 * std::cos(f * 0.3);
                                                }
                                              },
                                              [this](int f) { target_->rotation = 9.0 * f; }},
                                             30);
  if (backgroundAtItsSize()) {
    // A tenth of the canvas is 78 643 pixels. Turned by 45 degrees at their largest, the stars
    // need boxes about 117 wide and the target one about 170, roughly 70 000 together. A scaled
    // background is redrawn whole, so the limit can't apply there.
    EXPECT_LT(share, 0.1);
  }
}

TEST_P(PartialRedraw, AWindowDraggedOverMovingThingsLeavesNoTrace) {
  expectEveryFrameWhole(
      {[this](int f) {
         // Fractional steps put the panel's edges between pixels. The window passes over the
         // middle star around frame 15, at about (452, 131), and has left through the top by frame
         // 39.
         window_->x = 100 + 23.5 * f;
         window_->y = 300 - 11.25 * f;
       },
       [this](int f) { stars_[1]->rotation = 13.0 * f; }, [this](int f) { target_->rotation = 9.0 * f; }},
      40);
}

TEST_P(PartialRedraw, ChangesOfContentOrderAndVisibilityLeaveNoTrace) {
  expectEveryFrameWhole({[this](int f) {
                          // The 32 frames run through the steps four times. Their order matters: a
                          // star is hidden before it is shown, and removed before it is inserted
                          // again.
                          switch (f % 8) {
                            // Gives 2, 3, 4 and 5 in frames 0, 8, 16 and 24, so the text differs
                            // each time.
                            case 0: label_->setText("Position " + std::to_string(f / 8 + 2)); break;
                            case 1: stars_[0]->toFront(); break;
                            case 2: stars_[2]->visible = false; break;
                            case 3: stars_[2]->visible = true; break;
                            case 4: target_->fill = {40, 160, 90, 255}; break;
                            // The opaque background covers the whole canvas, so at the back the
                            // window disappears behind it.
                            case 5: window_->toBack(); break;
                            // stars_ still holds the star, so it outlives its removal and can go
                            // back in the next frame.
                            case 6: stars_[1]->removeSelf(); break;
                            case 7: parent()->insert(stars_[1]); break;
                          }
                        }},
                        32);
}

TEST_P(PartialRedraw, AScrolledAndMaskedViewLeavesNoTrace) {
  writeImage("images/fade.png", 400, 300, [](int, int y) {
    // Alpha climbs from 0 to 234 over the top 40 rows and is 255 below, so rows fade as they
    // scroll under the top edge.
    return Color{255, 255, 255, static_cast<std::uint8_t>(y < 40 ? y * 6 : 255)};
  });
  auto view = std::make_shared<ScrollView>(scheduler_, Size{400, 300});
  parent()->insert(view);
  view->x = 600;
  view->y = 350;
  for (int i = 0; i < 12; ++i) {
    auto row = factory_.newText(view.get(), "Row " + std::to_string(i), "DejaVuSans.ttf", 22);
    row->color = kWhite;
    row->anchorX = 0;
    row->anchorY = 0;
    // Twelve rows 40 apart make about 480 of content in a view 300 high, enough for the scroll to
    // -142.5 in the last frame. Odd frames land on half pixels.
    row->y = 40.0 * i;
  }
  factory_.setMask(*view, "images/fade.png", 400, 300);
  expectEveryFrameWhole({[&view](int f) { view->scrollTo(-7.5 * f); }, [this](int f) { target_->rotation = 5.0 * f; }},
                        20);
}

TEST_P(PartialRedraw, AStaticMaskedViewIsComposedOnce) {
  writeSolid("images/mask.png", 400, 300, kWhite);
  auto view = std::make_shared<ScrollView>(scheduler_, Size{400, 300});
  parent()->insert(view);
  view->x = 600;
  view->y = 350;
  auto row = factory_.newText(view.get(), "Help", "DejaVuSans.ttf", 22);
  row->color = kWhite;
  factory_.setMask(*view, "images/mask.png", 400, 300);
  step();
  EXPECT_EQ(offscreenDrawsOfKept(), 1U);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(step().changed());
  // Whole frames reuse it too, and so does a frame where something else moves.
  stepWhole();
  // The target reaches up past y = 500, the view's lower edge, so part of the view is redrawn from
  // its composed picture without composing it again.
  target_->rotation = 30;
  EXPECT_TRUE(step().changed());
  EXPECT_EQ(offscreenDrawsOfKept(), 1U);
  // A change inside the view composes it again.
  row->setText("Help!");
  EXPECT_TRUE(step().changed());
  EXPECT_EQ(offscreenDrawsOfKept(), 2U);
  // The counts alone would also pass with a stale picture; this shows that the new text reached
  // the canvas.
  EXPECT_EQ(compare(kept().get(), whole().get()).pixels, 0);
}

}  // namespace engine::rendertest
