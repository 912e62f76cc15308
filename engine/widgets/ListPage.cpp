/*
 * Lays out a list's rows inside a scroll view and turns touches on that view into row highlights
 * and taps. The rows are built once, in the constructor, and rows_ keeps their backgrounds in
 * index order, so after the data changes a new page is needed to show it. A touch goes first to
 * the view's own scroll handler and then through handleTouch, which asks rowAt for the row by
 * dividing by the fixed row height. Delete controls have their own touch targets and report
 * through onDelete.
 */
#include "engine/widgets/ListPage.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Tappable.h"
#include "engine/widgets/Icons.h"
#include "engine/widgets/TextFit.h"

namespace engine {

namespace {
// How far a touch may wander, in display units, and still be a tap.
constexpr double kTapSlop = 8;
// The side of a row's mark, in units before scaling.
constexpr double kMarkSize = 18;

// Without an icon sheet the delete control is drawn with shapes.
void drawDeleteGlyph(const DisplayFactory& display, Group& parent, double size) {
  // A corner radius of half the side makes the square a circle. At size 20 the bar is 11 by 2.8;
  // below about 14.3 its thickness stops shrinking at 2.
  auto disc = display.newRect(&parent, size, size);
  disc->cornerRadius = size / 2;
  disc->fill = {214, 66, 50, 255};
  auto bar = display.newRect(&parent, size * 0.55, std::max(2.0, size * 0.14));
  bar->fill = Color::white();
}
}  // namespace

// Copies what later touches need out of look, because look holds the theme by reference and is not
// kept. Null data gives a page with no rows.
ListPage::ListPage(const DisplayFactory& display, Group& parent, std::shared_ptr<ListData> data,
                   const ListPageLook& look, ListPageEvents events)
    : data_(std::move(data)),
      events_(std::move(events)),
      rowHeight_(look.rowHeight),
      idle_(Color::transparent()),
      pressed_(look.theme.colours.rowPressed),
      editing_(look.editing) {
  view_ = display.newScrollView(&parent, look.viewSize.width, look.viewSize.height);
  view_->anchorX = 0;
  view_->anchorY = 0;
  view_->setName(look.listName + ".rows");
  if (data_) {
    rows_.reserve(data_->rows.size());
    for (std::size_t i = 0; i < data_->rows.size(); ++i) addRow(display, i, data_->rows[i], look);
  }
  // Rows take no touches themselves: the view scrolls, and a touch that
  // stayed put is a tap on the row under it.
  TouchHandler scroll = view_->onTouch;
  // The view's own handler is copied before it is replaced, so that handleTouch can still scroll
  // with it. The new handler holds a bare this and must not run after the page is gone.
  view_->onTouch = [this, scroll](const TouchEvent& e) { return handleTouch(e, scroll); };
}

ListPage::~ListPage() { view_->removeSelf(); }

// Works inwards from both ends: each part placed moves left or right, and the caption gets what
// remains. With width 320, scale 1, a 20 unit icon, an 18 unit mark and a detail 40 wide, left
// becomes 38, right goes 310, 284, 234, and the caption has 196.
void ListPage::addRow(const DisplayFactory& display, std::size_t index, const ListRow& row, const ListPageLook& look) {
  const Theme& theme = look.theme;
  const double s = look.scale;
  const double width = look.viewSize.width;
  auto group = display.newGroup(view_.get());
  group->y = static_cast<double>(index) * rowHeight_;

  auto background = display.newRect(group.get(), width, rowHeight_);
  background->anchorX = 0;
  background->anchorY = 0;
  background->fill = idle_;
  rows_.push_back(background);

  const double middle = rowHeight_ / 2;
  const double iconSize = std::min(theme.sizes.icon * s, rowHeight_ - 6 * s);
  double left = 10 * s;
  if (editing_) {
    auto control = display.newGroup(group.get());
    control->setName(look.listName + ".delete." + std::to_string(index + 1));
    control->x = left + iconSize / 2;
    control->y = middle;
    if (!newIcon(display, control.get(), theme, theme.icons.deleteRow, iconSize)) {
      drawDeleteGlyph(display, *control, iconSize);
    }
    // A larger target than the glyph, and one that a scroll never takes.
    auto target = display.newRect(control.get(), iconSize + 12 * s, rowHeight_);
    target->fill = Color::transparent();
    // Captures copies, not this: ListWidget::deleteRow asks for a rebuild while this handler is
    // still running.
    auto onDelete = events_.onDelete;
    makeTappable(*target, {[onDelete, index] {
                             if (onDelete) onDelete(index);
                           },
                           nullptr});
    left += iconSize + 10 * s;
  }
  if (auto icon = newIcon(display, group.get(), theme, row.icon, iconSize)) {
    icon->x = left + iconSize / 2;
    icon->y = middle;
    left += iconSize + 8 * s;
  }
  const std::string& font = theme.fonts.list;
  double right = width - 10 * s;
  const std::string position = std::to_string(index + 1);
  if (!row.mark.empty()) {
    const double markSize = std::min(kMarkSize * s, rowHeight_ - 6 * s);
    auto mark = display.newImage(group.get(), row.mark, markSize, markSize);
    mark->setName(look.listName + ".mark." + position);
    mark->x = right - markSize / 2;
    mark->y = middle;
    right -= markSize + 8 * s;
  }
  if (!row.detail.empty()) {
    auto detail = display.newText(group.get(), row.detail, font, look.fontSize * 0.85);
    detail->setName(look.listName + ".detail." + position);
    detail->color = theme.colours.mutedText;
    detail->anchorX = 1;
    detail->x = right;
    detail->y = middle;
    right -= detail->contentSize().width + 10 * s;
  }
  // A wide detail can push right past left, hence the floor of zero.
  const double room = std::max(0.0, right - left);
  auto caption = display.newText(group.get(), fitText(*display.metrics(), font, look.fontSize, row.caption, room), font,
                                 look.fontSize);
  caption->color = theme.colours.rowText;
  caption->anchorX = 0;
  caption->x = left;
  caption->y = middle;

  auto separator = display.newRect(group.get(), std::max(0.0, width - left - 4 * s), std::max(1.0, 0.75 * s));
  separator->fill = theme.colours.rowSeparator;
  separator->anchorX = 0;
  separator->anchorY = 1;
  separator->x = left;
  separator->y = rowHeight_;
}

// The view's own box is tested first, so rows scrolled out of sight are not hit; only then does
// childTransform take the point into row coordinates. With rows 30 high, y 75 gives 2.5 and so
// index 2. Negative y must be refused before the cast, which is undefined for it.
std::optional<std::size_t> ListPage::rowAt(Point contentPoint) const {
  const Affine viewWorld = view_->worldTransform();
  if (!view_->viewBox().contains(viewWorld.inverted().apply(contentPoint))) return std::nullopt;
  const Point local = (viewWorld * view_->childTransform()).inverted().apply(contentPoint);
  if (local.y < 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(std::floor(local.y / rowHeight_));
  if (index >= rows_.size()) return std::nullopt;
  return index;
}

Point ListPage::rowCentre(std::size_t index) const {
  const Affine world = view_->worldTransform() * view_->childTransform();
  return world.apply({view_->contentSize().width / 2, (static_cast<double>(index) + 0.5) * rowHeight_});
}

// Stops at the shorter of data and built rows, as the data may have changed since. The scroll
// comes before rowCentre, whose result depends on the scroll position.
std::optional<Point> ListPage::reveal(const std::string& caption) {
  if (!data_) return std::nullopt;
  for (std::size_t i = 0; i < data_->rows.size() && i < rows_.size(); ++i) {
    if (data_->rows[i].caption != caption) continue;
    view_->scrollToShow((static_cast<double>(i) + 0.5) * rowHeight_);
    return rowCentre(i);
  }
  return std::nullopt;
}

void ListPage::highlight(std::optional<std::size_t> index) {
  if (highlighted_ && *highlighted_ < rows_.size()) rows_[*highlighted_]->fill = idle_;
  highlighted_ = index;
  if (highlighted_ && *highlighted_ < rows_.size()) rows_[*highlighted_]->fill = pressed_;
}

bool ListPage::handleTouch(const TouchEvent& event, const TouchHandler& scroll) {
  if (scroll) scroll(event);
  switch (event.phase) {
    case TouchPhase::Began:
      dragging_ = false;
      touched_ = interactive_ && !editing_ ? rowAt(event.position) : std::nullopt;
      highlight(touched_);
      break;
    case TouchPhase::Moved:
      // Measured from the start of the touch: a shift of (6, 6) is 8.5 units and a drag, (5, 6) is
      // 7.8 and still a tap. Coming back does not undo a drag, since only the next Began clears
      // dragging_.
      if (std::hypot(event.position.x - event.start.x, event.position.y - event.start.y) > kTapSlop) {
        dragging_ = true;
        highlight(std::nullopt);
      }
      break;
    case TouchPhase::Ended: {
      highlight(std::nullopt);
      const auto ended = rowAt(event.position);
      // interactive_ is tested again because a slide may have begun during the touch. The page
      // must outlive onTap, as touched_ is reset afterwards; ListWidget::select respects this by
      // only setting a timer.
      if (!dragging_ && interactive_ && touched_ && ended == touched_ && events_.onTap) {
        auto onTap = events_.onTap;
        onTap(*touched_);
      }
      touched_.reset();
      break;
    }
    case TouchPhase::Cancelled:
      highlight(std::nullopt);
      touched_.reset();
      break;
  }
  return true;
}

}  // namespace engine
