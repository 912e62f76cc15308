// The root and octave marks as the app ships them (the PNGs the build
// rasterised into the resource folder), drawn at their size once on black and
// once on white. From the two pictures come each mark's coverage and its own
// colour, and so its mean luminance and its outline: without colour, in
// greyscale or to a colour-blind eye, the two marks still tell apart.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderFixture.h"

namespace engine::rendertest {
namespace {

constexpr int kMarkSize = 51;
constexpr double kRootX = 100;
constexpr double kOctaveX = 300;
constexpr double kMarkY = 100;

// Rec. 709 luma of an sRGB colour, 0 to 1.
double luma(Color c) { return (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255.0; }

struct Mark {
  std::vector<double> coverage;  // 0 to 1, row by row over the mark's box
  double meanLuminance = 0;      // of the mark's own colour, weighted by its coverage
  bool covered(int i) const { return coverage[static_cast<std::size_t>(i)] > 0.5; }
};

class NoteMarks : public RenderTest {
 protected:
  NoteMarks() {
    std::filesystem::create_directory_symlink(std::filesystem::path(NIMBREL_RESOURCE_DIR) / "images",
                                              resources() / "images");
    backdrop_ = factory_.newRect(parent(), kContentWidth, kContentHeight);
    backdrop_->anchorX = backdrop_->anchorY = 0;
    for (auto [file, x] : {std::pair{"images/noteroot.png", kRootX}, {"images/noteoctive.png", kOctaveX}}) {
      auto image = factory_.newImage(parent(), file, kMarkSize, kMarkSize);
      image->x = x;
      image->y = kMarkY;
    }
    backdrop_->visible = false;
    onBlack_ = copyOf(draw());
    backdrop_->visible = true;
    onWhite_ = copyOf(draw());
  }

  // The mark centred at (x, kMarkY): a pixel of colour C and coverage a shows
  // a * C on black and a * C + (1 - a) on white.
  Mark markAt(double x) const {
    Mark m;
    const int left = static_cast<int>(x) - kMarkSize / 2 - 1;
    const int top = static_cast<int>(kMarkY) - kMarkSize / 2 - 1;
    double light = 0;
    double cover = 0;
    for (int y = top; y < top + kMarkSize + 2; ++y) {
      for (int px = left; px < left + kMarkSize + 2; ++px) {
        const Color b = at(onBlack_, px, y);
        const Color w = at(onWhite_, px, y);
        const double a = 1.0 - ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / (3.0 * 255.0);
        m.coverage.push_back(a);
        light += luma(b);
        cover += a;
      }
    }
    m.meanLuminance = cover > 0 ? light / cover : 0;
    return m;
  }

 private:
  struct Picture {
    int width = 0;
    std::vector<Color> pixels;
  };
  static Picture copyOf(const SDL_Surface* s) {
    Picture p{s->w, {}};
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) p.pixels.push_back(pixelAt(s, x, y));
    }
    return p;
  }
  static Color at(const Picture& p, int x, int y) { return p.pixels[static_cast<std::size_t>(y * p.width + x)]; }

  std::shared_ptr<Rectangle> backdrop_;
  Picture onBlack_;
  Picture onWhite_;
};

TEST_F(NoteMarks, RootAndOctaveDifferInLuminanceByAFifthOfTheScale) {
  const Mark root = markAt(kRootX);
  const Mark octave = markAt(kOctaveX);
  EXPECT_GE(std::abs(root.meanLuminance - octave.meanLuminance), 0.2)
      << "root " << root.meanLuminance << ", octave " << octave.meanLuminance;
}

TEST_F(NoteMarks, RootAndOctaveDifferInOutline) {
  const Mark root = markAt(kRootX);
  const Mark octave = markAt(kOctaveX);
  ASSERT_EQ(root.coverage.size(), octave.coverage.size());
  int apart = 0;
  int rootCovers = 0;
  int octaveCovers = 0;
  for (int i = 0; i < static_cast<int>(root.coverage.size()); ++i) {
    rootCovers += root.covered(i);
    octaveCovers += octave.covered(i);
    apart += root.covered(i) != octave.covered(i);
  }
  // Both are solid marks of about the same size ...
  EXPECT_GT(rootCovers, 1200);
  EXPECT_GT(octaveCovers, 1200);
  // ... whose outlines part over a clear band (a disc of radius 22.5 and a
  // square of side 46 with rounded corners part over about 400 pixels).
  EXPECT_GE(apart, 250) << "root covers " << rootCovers << ", octave " << octaveCovers;
}

}  // namespace
}  // namespace engine::rendertest
