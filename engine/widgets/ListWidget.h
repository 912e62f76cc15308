#pragma once
#include <memory>

#include "engine/time/TimerHandle.h"
#include "engine/tween/Tweens.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/ListPage.h"

namespace engine {

// A scrolling list of rows in a box with a header bar. The header holds a
// back control when the shown list has a parent, and an "Edit" control when
// editing is enabled; while editing, rows show delete controls and a
// "Quit Editing" bar ends it. Its parts are named "<list>.back",
// "<list>.edit", "<list>.quitEditing" and "<list>.delete.<position>"; a
// header toggle, when the list has one, is "<list>.toggle".
class ListWidget : public Control {
 public:
  explicit ListWidget(ListSpec options);
  ~ListWidget() override;

  // The shown list's first row, or "" when it has none.
  std::string caption() const override;
  const std::shared_ptr<ListData>& shown() const { return shown_; }

  void show(std::shared_ptr<ListData> data);
  // Slides the shown list out and `data` in; forward: towards the left.
  void slideTo(std::shared_ptr<ListData> data, SlideDirection direction);
  bool isSliding() const { return leaving_ != nullptr; }

  // The header toggle's state; false when the list has none.
  bool toggleState() const { return options_.headerToggle && options_.headerToggle->state; }

  bool isEditable() const { return options_.editable; }
  bool isEditing() const { return editing_; }
  void setEditing(bool on);

  // Finds the shown row with exactly this caption, scrolls it into view and
  // gives its centre on screen.
  std::optional<Point> revealRow(const std::string& caption);
  double scrollOffset() const;

  ControlPosition position() const override { return {options_.x, options_.y}; }
  double widthIn(double innerWidth) const override;
  double heightFor(double width, std::optional<double> freeHeight, const ControlLayout& layout) const override;

 protected:
  void buildContent(Group& root, const ControlLayout& layout, Size size) override;
  void tearDown() override;
  void describeState(nlohmann::json& out) const override;

 private:
  double fontSize(const Theme& theme) const;
  std::unique_ptr<ListPage> makePage(double scrollUnits);
  void buildHeader(Group& root, const ControlLayout& layout, Size size);
  void buildEditBar(Group& root, const ControlLayout& layout, Size size);
  void refreshHeader();
  void finishSlide();
  void select(std::size_t index);
  void deleteRow(std::size_t index);
  void goBack();
  void flipToggle();

  ListSpec options_;
  std::shared_ptr<ListData> shown_;
  bool editing_ = false;
  double scrollUnits_ = 0;  // kept across rebuilds

  // Set while built.
  const Theme* theme_ = nullptr;
  double scale_ = 1;
  Size size_;
  std::weak_ptr<Group> root_;
  std::shared_ptr<Group> header_;
  std::shared_ptr<ScrollView> clip_;  // holds the pages; never scrolls itself
  std::unique_ptr<ListPage> page_;
  std::unique_ptr<ListPage> leaving_;
  TweenHandle slideIn_;
  TweenHandle slideOut_;
  ScopedTimer pendingSelect_;
  ScopedTimer pendingToggle_;
};

}  // namespace engine
