/*
 * Maps application events to names and back. Parsing compares with appEventName, so the spellings
 * live in one place and must match exactly, case included.
 */
#include "engine/runtime/AppEvents.h"

namespace engine {

const char* appEventName(AppEvent event) {
  switch (event) {
    case AppEvent::Start: return "start";
    case AppEvent::Suspend: return "suspend";
    case AppEvent::Resume: return "resume";
    case AppEvent::Exit: return "exit";
  }
  return "unknown";
}

std::optional<AppEvent> parseAppEvent(std::string_view name) {
  for (AppEvent e : {AppEvent::Start, AppEvent::Suspend, AppEvent::Resume, AppEvent::Exit}) {
    if (name == appEventName(e)) return e;
  }
  return std::nullopt;
}

}  // namespace engine
