/*
 * Names the application events and converts them to and from text.
 */
#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class AppEvent { Start, Suspend, Resume, Exit };

const char* appEventName(AppEvent event);
std::optional<AppEvent> parseAppEvent(std::string_view name);

}  // namespace engine
