#pragma once
// A banner over the progress screen's chart that says what keeps the
// practice record from being read or written: another program holding it,
// or a write that cannot be made. A tap puts it away.
#include <memory>
#include <optional>
#include <string>

#include "app/PracticeLog.h"
#include "engine/display/DisplayFactory.h"
#include "engine/display/Group.h"

namespace nimbrel {

inline constexpr const char* kRecordBusyLine =
    "Another program is using the practice record: it shows here once it is free";
inline constexpr const char* kRecordUnwritablePrefix = "This device's practice record cannot be written: ";

// The line to show for the record as it stands, if any: a write problem
// before a refused read.
std::optional<std::string> recordStatusLine(const PracticeLog* log);

// The banner "recordStatus" with its line "recordStatusText", over `parent`;
// `onTap` is called when it is touched.
std::shared_ptr<engine::Group> makeRecordStatusBanner(const engine::DisplayFactory& display, engine::Group& parent,
                                                      const std::string& line, std::function<void()> onTap);

}  // namespace nimbrel
