#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayFactory.h"
#include "engine/widgets/ListData.h"
#include "engine/widgets/Theme.h"

namespace engine {

struct ListPageLook {
  const Theme& theme;
  double scale = 1;
  double rowHeight = 30;  // display units
  double fontSize = 18;   // display units
  Size viewSize;          // display units
  bool editing = false;
  std::string listName;  // names the delete controls "<list>.delete.<position>"
};

struct ListPageEvents {
  std::function<void(std::size_t index)> onTap;     // a tap, not a drag, ended on the row
  std::function<void(std::size_t index)> onDelete;  // the row's delete control was tapped
};

// The rows of one ListData in a scroll view: a drag scrolls them, a tap
// reports its row. While editing, each row shows a delete control and taps
// on rows are not reported.
class ListPage {
 public:
  ListPage(const DisplayFactory& display, Group& parent, std::shared_ptr<ListData> data, const ListPageLook& look,
           ListPageEvents events);
  ~ListPage();
  ListPage(const ListPage&) = delete;
  ListPage& operator=(const ListPage&) = delete;

  const std::shared_ptr<ScrollView>& view() const { return view_; }
  const std::shared_ptr<ListData>& data() const { return data_; }
  std::size_t rowCount() const { return rows_.size(); }

  // The row under a content point, if any.
  std::optional<std::size_t> rowAt(Point contentPoint) const;
  // Scrolls the first row with exactly this caption into view; its centre in
  // content coordinates, or nullopt when there is none.
  std::optional<Point> reveal(const std::string& caption);
  Point rowCentre(std::size_t index) const;
  // Taps are ignored while the page slides.
  void setInteractive(bool on) { interactive_ = on; }

 private:
  void addRow(const DisplayFactory& display, std::size_t index, const ListRow& row, const ListPageLook& look);
  bool handleTouch(const TouchEvent& event, const TouchHandler& scroll);
  void highlight(std::optional<std::size_t> index);

  std::shared_ptr<ListData> data_;
  std::shared_ptr<ScrollView> view_;
  std::vector<std::shared_ptr<Rectangle>> rows_;  // each row's background
  ListPageEvents events_;
  double rowHeight_;
  Color idle_;
  Color pressed_;
  bool editing_;
  bool interactive_ = true;
  std::optional<std::size_t> touched_;
  std::optional<std::size_t> highlighted_;
  bool dragging_ = false;
};

}  // namespace engine
