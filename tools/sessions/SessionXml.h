#pragma once
// The session file text the app's lesson loader reads.
#include <string>
#include <string_view>

#include "tools/sessions/Lesson.h"

namespace nimbrel::sessions {

// `text` made safe inside a double-quoted XML attribute value.
std::string escapedAttribute(std::string_view text);

std::string sessionXml(const Lesson& lesson);

}  // namespace nimbrel::sessions
