#pragma once
// The leaf objects of the display tree.
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/TextMetrics.h"
#include "engine/time/Scheduler.h"

namespace engine {

// A picture shown at a content size, whatever the pixel size of its file.
class Image : public DisplayObject {
 public:
  Image(std::string file, std::string resolvedFile, Size size)
      : DisplayObject(DisplayKind::Image), file_(std::move(file)), resolved_(std::move(resolvedFile)), size_(size) {}
  const std::string& file() const { return file_; }
  // The file loaded for it ("@2" variant or the plain one), relative to the resource directory.
  const std::string& resolvedFile() const { return resolved_; }
  Size contentSize() const override { return size_; }
  void setContentSize(Size size) { size_ = size; }

 private:
  std::string file_;
  std::string resolved_;
  Size size_;
};

enum class TextAlign { Left, Centre, Right };

// A line of text, or a block wrapped to a width when `blockWidth` is above 0.
class Text : public DisplayObject {
 public:
  Text(std::shared_ptr<const TextMetrics> metrics, std::string text, std::string font, double size);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& font() const { return font_; }
  void setFont(std::string font);
  double fontSize() const { return size_; }
  void setFontSize(double size);

  Color color = Color::black();
  TextAlign align = TextAlign::Left;

  // Multi-line block: lines wrap at word boundaries to this width. A height of
  // 0 grows with the text; a set height keeps the box fixed (text beyond it
  // is clipped when drawn).
  void setBlock(double width, double height);
  bool isBlock() const { return blockWidth_ > 0; }
  double blockWidth() const { return blockWidth_; }
  double blockHeight() const { return blockHeight_; }

  // The lines as laid out (one for a single-line text).
  const std::vector<std::string>& lines() const;
  double lineHeight() const;
  double lineWidth(std::size_t index) const;

  Size contentSize() const override;

 private:
  void relayout() const;
  std::shared_ptr<const TextMetrics> metrics_;
  std::string text_;
  std::string font_;
  double size_;
  double blockWidth_ = 0;
  double blockHeight_ = 0;
  mutable bool dirty_ = true;
  mutable std::vector<std::string> lines_;
  mutable std::vector<double> widths_;
  mutable Size size_cache_;
};

class Rectangle : public DisplayObject {
 public:
  explicit Rectangle(Size size) : DisplayObject(DisplayKind::Rectangle), size_(size) {}
  Size contentSize() const override { return size_; }
  void setContentSize(Size size) { size_ = size; }

  Color fill = Color::white();
  Color stroke = Color::transparent();
  double strokeWidth = 0;
  double cornerRadius = 0;

 private:
  Size size_;
};

// Frames of one image laid out in a grid (left to right, then down), played
// in order over `durationMs` and repeated `loops` times (0: without end).
class FrameStrip : public DisplayObject {
 public:
  struct Sheet {
    std::string file;
    std::string resolvedFile;
    Size frameSize;  // content size of one frame
    int frameCount = 1;
    int columns = 1;
  };
  FrameStrip(const Scheduler& clock, Sheet sheet);

  const Sheet& sheet() const { return sheet_; }
  Size contentSize() const override { return sheet_.frameSize; }

  // Plays frames `first` to `first + count - 1` (1-based).
  void play(double durationMs, int loops = 0, int first = 1, int count = 0);
  void pause();
  void setFrame(int frame);
  bool isPlaying() const { return playing_; }
  // The frame on show now, 1-based.
  int frame() const;

 private:
  const Scheduler& clock_;
  Sheet sheet_;
  bool playing_ = false;
  Micros startedAt_ = 0;
  double durationMs_ = 1000;
  int loops_ = 0;
  int first_ = 1;
  int count_ = 1;
  int heldFrame_ = 1;
};

}  // namespace engine
