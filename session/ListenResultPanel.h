#pragma once
// How a listened run went, as a panel over the fretboard: notes right, wrong
// notes, the run's time and how even its steps were.
#include <memory>
#include <string>
#include <vector>

#include "app/ListenRecord.h"
#include "engine/display/DisplayFactory.h"

namespace nimbrel {

// The panel's lines, title first.
std::vector<std::string> listenResultLines(const ListenResult& result);

std::shared_ptr<engine::Group> makeListenResultPanel(const engine::DisplayFactory& display, engine::Group* parent,
                                                     const ListenResult& result);

}  // namespace nimbrel
