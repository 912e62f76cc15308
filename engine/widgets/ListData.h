#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One row of a list: a theme icon (0: none), its caption, and whatever the
// app wants to find again when the row is chosen.
struct ListRow {
  int icon = 0;
  std::string caption;
  std::map<std::string, std::string> fields;
};

// The rows a list shows. The app owns them through shared_ptr; a list that
// deletes a row while editing removes it from here. A list with a parent
// shows a back control that returns to it.
struct ListData {
  std::vector<ListRow> rows;
  std::shared_ptr<ListData> parentList;
};

}  // namespace engine
