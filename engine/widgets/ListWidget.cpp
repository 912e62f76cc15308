/*
 * Shows a ListData under a header bar and lets the user select rows, go back to a parent list,
 * flip a toggle and delete rows while editing. buildContent makes the box, the clipping view, a
 * ListPage for shown_, the header and, while editing, the bottom bar; tearDown drops them but
 * keeps the scroll position. During a slide two pages exist: page_ comes in while leaving_ goes
 * out, and finishSlide ends that state, whether the tween completes or another call cuts it short.
 * App callbacks run last in their steps or from a timer, because they may destroy the list.
 */
#include "engine/widgets/ListWidget.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/input/Tappable.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Icons.h"

namespace engine {

namespace {

constexpr double kSlideMs = 320;
constexpr double kDefaultHeight = 240;

std::shared_ptr<Rectangle> newBox(const DisplayFactory& display, Group* parent, double width, double height,
                                  Color fill) {
  auto box = display.newRect(parent, width, height);
  box->anchorX = 0;
  box->anchorY = 0;
  box->fill = fill;
  return box;
}

// A bar inside the list's rounded box: rounded on the box's side only.
std::shared_ptr<Rectangle> newBar(const DisplayFactory& display, Group* parent, double width, double height,
                                  double radius, Color fill, bool roundedTop) {
  // All four corners of the bar are rounded, then a square strip of the same colour covers the two
  // on the inner side. With height 30, radius 8 and roundedTop, the strip is 8 high and starts at
  // y 22.
  auto bar = newBox(display, parent, width, height, fill);
  bar->cornerRadius = std::min(radius, height / 2);
  auto square = newBox(display, parent, width, bar->cornerRadius, fill);
  square->y = roundedTop ? height - bar->cornerRadius : 0;
  return bar;
}

}  // namespace

// Order matters: the base takes its values before options is moved, and shown_ copies the data
// from options_, which is declared ahead of it.
ListWidget::ListWidget(ListSpec options)
    : Control(options.name, WidgetKind::List, options.window), options_(std::move(options)), shown_(options_.data) {
  options_.data.reset();  // the shown list is the one held
}

// A virtual call in a destructor runs this class's own version, here while the members still
// exist. It stops the tweens and timers whose callbacks hold a bare this.
ListWidget::~ListWidget() { tearDown(); }

std::string ListWidget::caption() const {
  return shown_ && !shown_->rows.empty() ? shown_->rows.front().caption : std::string();
}

// The value reported is the number of rows, not a chosen row.
void ListWidget::describeState(nlohmann::json& out) const {
  out["value"] = shown_ ? shown_->rows.size() : 0;
  if (options_.headerToggle) out["toggle"] = options_.headerToggle->state;
}

double ListWidget::fontSize(const Theme& theme) const {
  return options_.fontSize > 0 ? options_.fontSize : theme.fontSizes.list;
}

double ListWidget::widthIn(double innerWidth) const {
  return setWidthOrRest(options_.width, options_.x.value_or(0), innerWidth);
}

// A height set in the options wins, then a positive free height, then the default.
double ListWidget::heightFor(double, std::optional<double> freeHeight, const ControlLayout&) const {
  if (options_.height > 0) return options_.height;
  return freeHeight && *freeHeight > 0 ? *freeHeight : kDefaultHeight;
}

double ListWidget::scrollOffset() const { return page_ ? page_->view()->scrollY() : 0; }

// Tweens are cancelled before the pages they move are dropped. The scroll position is saved
// without the scale, so a rebuild at another scale shows the same rows: 90 at scale 1.5 is kept as
// 60 and becomes 120 at scale 2. A second call finds no page and leaves the saved value alone.
void ListWidget::tearDown() {
  slideIn_.cancel();
  slideOut_.cancel();
  pendingSelect_.reset();
  pendingToggle_.reset();
  if (page_) scrollUnits_ = page_->view()->scrollY() / scale_;
  leaving_.reset();
  page_.reset();
  header_.reset();
  clip_.reset();
}

void ListWidget::buildContent(Group& root, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const Theme& theme = layout.theme;
  const double s = layout.scale;
  // makePage and refreshHeader read these members later, so they are set before the first page is
  // made. theme_ is a bare pointer: the theme must outlive the built content.
  theme_ = &theme;
  scale_ = s;
  size_ = size;
  root_ = std::static_pointer_cast<Group>(root.shared_from_this());
  const double radius = theme.radii.list * s;

  auto box = newBox(display, &root, size.width, size.height, theme.colours.listFill);
  box->cornerRadius = radius;

  const double headerHeight = theme.sizes.listHeader * s;
  const double barHeight = editing_ ? theme.sizes.editBar * s : 0;
  // The rows get what the header and edit bar leave: 240 high with a 30 header and a 36 bar gives
  // 174. The floor of 1 covers a list too low for its bars.
  clip_ = display.newScrollView(&root, size.width, std::max(1.0, size.height - headerHeight - barHeight));
  clip_->anchorX = 0;
  clip_->anchorY = 0;
  clip_->y = headerHeight;
  // The pages inside do the scrolling. This view only cuts them off at its edges, which hides a
  // page that is slid to the side.
  clip_->onTouch = nullptr;
  page_ = makePage(scrollUnits_);

  header_ = display.newGroup(&root);
  buildHeader(*header_, layout, size);
  if (editing_) buildEditBar(root, layout, size);

  // Made last so that the outline lies over the rows and bars; its fill is transparent to let them
  // show through.
  auto frame = newBox(display, &root, size.width, size.height, Color::transparent());
  frame->cornerRadius = radius;
  frame->stroke = theme.colours.listStroke;
  frame->strokeWidth = std::max(1.0, 0.75 * s);
}

// Builds a page for whatever shown_ holds now, inside clip_, so both must be set first. Row height
// is the larger of the theme's and 2.2 times the font size: with font size 18 and a theme row of
// 30 it is 39.6, or 79.2 at scale 2.
std::unique_ptr<ListPage> ListWidget::makePage(double scrollUnits) {
  const Theme& theme = *theme_;
  const double points = fontSize(theme) * scale_;
  ListPageLook look{
      theme,    scale_, std::max(theme.sizes.listRow, fontSize(theme) * 2.2) * scale_, points, clip_->contentSize(),
      editing_, name()};
  ListPageEvents events{[this](std::size_t i) { select(i); }, [this](std::size_t i) { deleteRow(i); }};
  auto page = std::make_unique<ListPage>(engine()->display(), *clip_, shown_, look, std::move(events));
  page->view()->scrollTo(scrollUnits * scale_);
  return page;
}

void ListWidget::buildHeader(Group& header, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const Theme& theme = layout.theme;
  const double s = layout.scale;
  const double height = theme.sizes.listHeader * s;
  newBar(display, &header, size.width, height, theme.radii.list * s, theme.colours.listHeaderFill, true);
  auto line = newBox(display, &header, size.width, std::max(1.0, 0.75 * s), theme.colours.listStroke);
  line->anchorY = 1;
  line->y = height;

  const std::string& font = theme.fonts.list;
  const double points = fontSize(theme) * s;
  const double iconSize = std::min(theme.sizes.icon * s, height - 6 * s);

  // Back sits at the left, the toggle in the middle and Edit at the right; while editing, a plain
  // title replaces them.
  if (shown_ && shown_->parentList && !editing_) {
    auto back = display.newGroup(&header);
    back->setName(name() + ".back");
    double left = 8 * s;
    if (auto icon = newIcon(display, back.get(), theme, theme.icons.back, iconSize)) {
      icon->x = left + iconSize / 2;
      icon->y = height / 2;
      left += iconSize + 6 * s;
    }
    auto text = display.newText(back.get(), "Back", font, points);
    text->color = theme.colours.listHeaderText;
    text->anchorX = 0;
    text->x = left;
    text->y = height / 2;
    // The target starts at the header's left edge, so its width takes in the margin and icon
    // already counted in left. At scale 1, with an icon of 20 and a text of 36, it is 34 + 36 + 10
    // = 80 wide.
    auto target = newBox(display, back.get(), left + text->contentSize().width + 10 * s, height, Color::transparent());
    makeTappable(*target, {[this] { goBack(); }, [text](bool on) { text->alpha = on ? 0.5 : 1; }});
  }

  if (editing_) {
    auto title = display.newText(&header, "Editing", font, points);
    title->color = theme.colours.mutedText;
    title->x = size.width / 2;
    title->y = height / 2;
  }

  if (options_.headerToggle && !editing_) {
    const ListHeaderToggle& toggle = *options_.headerToggle;
    auto control = display.newGroup(&header);
    control->setName(name() + ".toggle");
    auto text = display.newText(control.get(), toggle.state ? toggle.captionOn : toggle.captionOff, font, points);
    text->color = theme.colours.listHeaderText;
    text->x = size.width / 2;
    text->y = height / 2;
    const double width = text->contentSize().width + 24 * s;
    auto target = newBox(display, control.get(), width, height, Color::transparent());
    target->x = (size.width - width) / 2;
    makeTappable(*target, {[this] { flipToggle(); }, [text](bool on) { text->alpha = on ? 0.5 : 1; }});
  }

  if (options_.editable && !editing_) {
    auto edit = display.newGroup(&header);
    edit->setName(name() + ".edit");
    auto text = display.newText(edit.get(), "Edit", font, points);
    text->color = theme.colours.listHeaderText;
    text->anchorX = 1;
    text->x = size.width - 12 * s;
    text->y = height / 2;
    const double width = text->contentSize().width + 24 * s;
    auto target = newBox(display, edit.get(), width, height, Color::transparent());
    target->x = size.width - width;
    makeTappable(*target, {[this] { setEditing(true); }, [text](bool on) { text->alpha = on ? 0.5 : 1; }});
  }
}

void ListWidget::buildEditBar(Group& root, const ControlLayout& layout, Size size) {
  const auto& display = layout.engine.display();
  const Theme& theme = layout.theme;
  const double s = layout.scale;
  // Must equal the bar height buildContent takes off the clipping view, or the bar would cover
  // rows or leave a gap.
  const double height = theme.sizes.editBar * s;
  auto bar = display.newGroup(&root);
  bar->setName(name() + ".quitEditing");
  bar->y = size.height - height;
  auto face = newBar(display, bar.get(), size.width, height, theme.radii.list * s, theme.colours.editBarFill, false);
  auto text = display.newText(bar.get(), "Quit Editing", theme.fonts.button, theme.fontSizes.button * s);
  text->color = theme.colours.editBarText;
  text->x = size.width / 2;
  text->y = height / 2;
  auto target = newBox(display, bar.get(), size.width, height, Color::transparent());
  const Color normal = theme.colours.editBarFill;
  const Color pressed = theme.colours.editBarPressed;
  // Held weakly, so the press feedback does nothing once the face is gone.
  std::weak_ptr<Rectangle> weakFace = face;
  makeTappable(*target, {[this] { setEditing(false); },
                         [weakFace, normal, pressed](bool on) {
                           if (auto f = weakFace.lock()) f->fill = on ? pressed : normal;
                         }});
}

// Needed whenever shown_ or the toggle's state changes, since the controls and captions depend on
// them. Only the group's children are replaced; the group itself keeps its place below the frame.
void ListWidget::refreshHeader() {
  auto root = root_.lock();
  if (!root || !header_ || !engine()) return;
  header_->clear();
  buildHeader(*header_, {*engine(), *theme_, scale_}, size_);
}

// Before the content is built this only records the list, and buildContent makes the page later.
// Otherwise the old page goes before the new one is made at the top.
void ListWidget::show(std::shared_ptr<ListData> data) {
  finishSlide();
  shown_ = std::move(data);
  scrollUnits_ = 0;
  if (!clip_) return;
  page_.reset();
  page_ = makePage(0);
  refreshHeader();
}

// A slide still running is finished first, so there are at most two pages. The old page moves to
// leaving_ before shown_ changes and makePage reads it. With width 300, Forward brings the new
// page from 300 to 0 and sends the old one from 0 to -300; Back swaps the signs.
void ListWidget::slideTo(std::shared_ptr<ListData> data, SlideDirection direction) {
  if (!clip_ || !page_) {
    show(std::move(data));
    return;
  }
  finishSlide();
  pendingSelect_.reset();
  leaving_ = std::move(page_);
  shown_ = std::move(data);
  page_ = makePage(0);
  const double width = clip_->contentSize().width;
  const double from = direction == SlideDirection::Forward ? width : -width;
  page_->view()->x = from;
  page_->setInteractive(false);
  leaving_->setInteractive(false);
  auto& tweens = engine()->tweens();
  TweenSpec in;
  in.to.x = 0.0;
  in.durationMs = kSlideMs;
  in.easing = Easing::OutCubic;
  // Copied before onComplete is set, so only the incoming tween calls finishSlide.
  TweenSpec out = in;
  out.to.x = -from;
  in.onComplete = [this] { finishSlide(); };
  slideIn_ = tweens.to(page_->view(), std::move(in));
  slideOut_ = tweens.to(leaving_->view(), std::move(out));
  refreshHeader();
}

// Harmless when nothing slides. It puts the page at its resting place and lets it take taps again,
// so callers can use it to cut a slide short.
void ListWidget::finishSlide() {
  slideIn_.cancel();
  slideOut_.cancel();
  leaving_.reset();
  if (page_) {
    page_->view()->x = 0;
    page_->setInteractive(true);
  }
}

void ListWidget::goBack() {
  if (editing_ || isSliding() || !shown_ || !shown_->parentList) return;
  // The parent pointer is passed by value, which keeps the parent alive when slideTo overwrites
  // shown_, possibly the last owner of the child list.
  slideTo(shown_->parentList, SlideDirection::Back);
}

void ListWidget::flipToggle() {
  if (!options_.headerToggle || editing_) return;
  // From the next timer pass: the header the tap came from is made again.
  pendingToggle_ = engine()->scheduler().after(0, [this] {
    auto& toggle = *options_.headerToggle;
    // The state and header are brought up to date before onChange, because nothing here may be
    // touched once the callback has run.
    toggle.state = !toggle.state;
    refreshHeader();
    if (toggle.onChange) {
      auto onChange = toggle.onChange;  // held here: the callback may destroy this list
      onChange(toggle.state);
    }
  });
}

// Turning editing on needs an editable list; turning it off does not. editing_ changes before the
// rebuild, which reads it to choose the controls.
void ListWidget::setEditing(bool on) {
  if (on == editing_ || (on && !options_.editable)) return;
  finishSlide();
  editing_ = on;
  pendingSelect_.reset();
  rebuild();
}

void ListWidget::select(std::size_t index) {
  if (editing_ || isSliding() || !options_.onSelect || !shown_) return;
  // Delivered from the next timer pass, so that the app may destroy the
  // list or its window from the callback.
  pendingSelect_ = engine()->scheduler().after(0, [onSelect = options_.onSelect, list = name(), data = shown_, index] {
    // The rows may have shrunk since the tap, so the index is checked again. The row is copied so
    // that the callback may change the list, and its position counts from 1.
    if (index >= data->rows.size()) return;
    const ListRow row = data->rows[index];
    onSelect(list, *data, row, static_cast<int>(index) + 1);
  });
}

// The row leaves the shared data itself, so the app sees the change. The rebuild renumbers the
// controls: deleting index 1 of three rows moves the last one up to be "delete.2". The callback
// still gets the removed row's old position, here 2.
void ListWidget::deleteRow(std::size_t index) {
  if (!editing_ || !shown_ || index >= shown_->rows.size()) return;
  ListRow removed = std::move(shown_->rows[index]);
  shown_->rows.erase(shown_->rows.begin() + static_cast<std::ptrdiff_t>(index));
  rebuild();
  if (options_.onDelete) {
    // Held here: the callback may destroy this list.
    auto onDelete = options_.onDelete;
    auto data = shown_;
    const std::string list = name();
    onDelete(list, *data, removed, static_cast<int>(index) + 1);
  }
}

std::optional<Point> ListWidget::revealRow(const std::string& caption) {
  if (!page_) return std::nullopt;
  // During a slide the page is still off to one side, and the centre returned would soon be wrong.
  finishSlide();
  return page_->reveal(caption);
}

}  // namespace engine
