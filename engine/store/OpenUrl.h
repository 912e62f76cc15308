#pragma once
#include <memory>
#include <string>

#include "engine/store/UrlOpener.h"

namespace engine {

class Engine;

// The system's opener, or, on a headless engine, one that only records.
std::unique_ptr<UrlOpener> defaultUrlOpener(const Engine& engine);

// Has the opener open the address, and notes it in the engine's list of
// addresses the app asked to open, whether or not the system could.
bool openUrl(Engine& engine, UrlOpener& opener, const std::string& url);

}  // namespace engine
