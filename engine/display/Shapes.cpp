/*
 * Lays out text and picks the current frame of sprite sheets, both on demand. Text setters only
 * mark the layout as stale; the first query for lines, widths or size afterwards rebuilds all
 * three together. A playing strip stores its start time and works out the frame from the clock
 * whenever asked, so it needs no update per frame.
 */
#include "engine/display/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead`.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  // Stray continuation bytes and invalid leads count as one byte, so a walk over broken text still
  // moves forward.
  return 1;
}

}  // namespace

Text::Text(std::shared_ptr<const TextMetrics> metrics, std::string text, std::string font, double size)
    : DisplayObject(DisplayKind::Text),
      metrics_(std::move(metrics)),
      text_(std::move(text)),
      font_(std::move(font)),
      size_(size) {}

void Text::setText(std::string text) {
  // Setting the same text again keeps the finished layout.
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void Text::setFont(std::string font) {
  font_ = std::move(font);
  dirty_ = true;
}

void Text::setFontSize(double size) {
  size_ = size;
  dirty_ = true;
}

void Text::setBlock(double width, double height) {
  blockWidth_ = std::max(0.0, width);
  blockHeight_ = std::max(0.0, height);
  dirty_ = true;
}

const std::vector<std::string>& Text::lines() const {
  relayout();
  return lines_;
}

double Text::lineHeight() const { return metrics_ ? metrics_->lineHeight(font_, size_) : size_; }

double Text::lineWidth(std::size_t index) const {
  relayout();
  return index < widths_.size() ? widths_[index] : 0;
}

Size Text::contentSize() const {
  relayout();
  return size_cache_;
}

void Text::relayout() const {
  if (!dirty_) return;
  dirty_ = false;
  lines_.clear();
  widths_.clear();
  // Without metrics every width is 0, so each word fits and only newlines break a block into
  // lines.
  auto width = [this](std::string_view s) { return metrics_ ? metrics_->measureLine(font_, size_, s).width : 0.0; };

  if (!isBlock()) {
    // Outside a block the text is one line, even if it contains newlines.
    lines_.push_back(text_);
    widths_.push_back(width(text_));
    size_cache_ = {widths_.front(), text_.empty() ? lineHeight() : lineHeight()};
    return;
  }

  // Greedy word wrap; a word wider than the block is broken between characters.
  std::size_t paragraphStart = 0;
  // The end itself is a valid start: "ab\n" yields "ab" and an empty line, and empty text yields
  // one empty line.
  while (paragraphStart <= text_.size()) {
    std::size_t paragraphEnd = text_.find('\n', paragraphStart);
    if (paragraphEnd == std::string::npos) paragraphEnd = text_.size();
    std::string_view paragraph(text_.data() + paragraphStart, paragraphEnd - paragraphStart);
    std::string line;
    std::size_t pos = 0;
    auto flush = [&] {
      lines_.push_back(line);
      widths_.push_back(width(line));
      line.clear();
    };
    bool any = false;
    while (pos < paragraph.size()) {
      std::size_t next = paragraph.find(' ', pos);
      if (next == std::string_view::npos) next = paragraph.size();
      std::string word(paragraph.substr(pos, next - pos));
      pos = next + 1;
      // Empty words come from leading or repeated spaces, so runs of spaces shrink to one and
      // leading ones vanish.
      if (word.empty()) continue;
      any = true;
      std::string candidate = line.empty() ? word : line + " " + word;
      if (width(candidate) <= blockWidth_) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) flush();
      if (width(word) <= blockWidth_) {
        line = std::move(word);
        continue;
      }
      for (std::size_t i = 0; i < word.size();) {
        // Whole UTF-8 sequences are kept together; the minimum stops a sequence cut short from
        // running past the word.
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string piece = line + word.substr(i, n);
        // In a block 50 wide with characters 20 wide, "abcde" gives "ab" and "cd", while "e" stays
        // open for the next word. An empty line takes a character of any width, so even the
        // narrowest block makes progress.
        if (!line.empty() && width(piece) > blockWidth_) flush();
        line += word.substr(i, n);
        i += n;
      }
    }
    // A paragraph without words still takes up one blank line.
    if (!line.empty() || !any) flush();
    if (paragraphEnd == text_.size()) break;
    paragraphStart = paragraphEnd + 1;
  }
  // A fixed block height wins even when the lines need more room.
  const double height = blockHeight_ > 0 ? blockHeight_ : lineHeight() * static_cast<double>(lines_.size());
  size_cache_ = {blockWidth_, height};
}

FrameStrip::FrameStrip(const Scheduler& clock, Sheet sheet)
    : DisplayObject(DisplayKind::FrameStrip), clock_(clock), sheet_(std::move(sheet)) {
  // At least one frame keeps the clamps and divisions below valid.
  sheet_.frameCount = std::max(1, sheet_.frameCount);
  sheet_.columns = sheet_.columns > 0 ? sheet_.columns : sheet_.frameCount;
  count_ = sheet_.frameCount;
}

void FrameStrip::play(double durationMs, int loops, int first, int count) {
  first_ = std::clamp(first, 1, sheet_.frameCount);
  // The run is cut at the sheet's end: of 10 frames, first 8 and count 5 leaves 10 - 8 + 1 = 3,
  // frames 8 to 10. A count of 0 or less plays to the end.
  count_ = count > 0 ? std::min(count, sheet_.frameCount - first_ + 1) : sheet_.frameCount - first_ + 1;
  durationMs_ = std::max(1.0, durationMs);
  loops_ = std::max(0, loops);
  startedAt_ = clock_.now();
  playing_ = true;
}

void FrameStrip::pause() {
  // Read while still playing; once the flag is cleared, frame() returns the old held frame.
  heldFrame_ = frame();
  playing_ = false;
}

void FrameStrip::setFrame(int frame) {
  playing_ = false;
  heldFrame_ = std::clamp(frame, 1, sheet_.frameCount);
}

int FrameStrip::frame() const {
  if (!playing_) return heldFrame_;
  // The clock counts microseconds: 1000 ms over 10 frames is 100000 each, so 250 ms after the
  // start the step is 2, the third frame of the run.
  const double perFrameUs = durationMs_ * 1000.0 / count_;
  const auto step = static_cast<std::int64_t>(std::floor(static_cast<double>(clock_.now() - startedAt_) / perFrameUs));
  // After the last loop the final frame stays up, as the remainder would jump back to the first.
  // With loops at 0 the run repeats without end.
  if (loops_ > 0 && step >= static_cast<std::int64_t>(loops_) * count_) return first_ + count_ - 1;
  return first_ + static_cast<int>(step % count_);
}

}  // namespace engine
