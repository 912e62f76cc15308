#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One row of a list: a theme icon (0: none), its caption, and whatever the
// app wants to find again when the row is chosen. A row may also show, at
// its right end, a short detail in muted text and a mark (an image file).
struct ListRow {
  ListRow() = default;
  ListRow(int rowIcon, std::string rowCaption, std::map<std::string, std::string> rowFields = {},
          std::string rowDetail = {}, std::string rowMark = {})
      : icon(rowIcon),
        caption(std::move(rowCaption)),
        fields(std::move(rowFields)),
        detail(std::move(rowDetail)),
        mark(std::move(rowMark)) {}

  int icon = 0;
  std::string caption;
  std::map<std::string, std::string> fields;
  std::string detail;
  std::string mark;
};

// The rows a list shows. The app owns them through shared_ptr; a list that
// deletes a row while editing removes it from here. A list with a parent
// shows a back control that returns to it.
struct ListData {
  std::vector<ListRow> rows;
  std::shared_ptr<ListData> parentList;
};

}  // namespace engine
