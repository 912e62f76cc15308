#pragma once
#include "app/AppState.h"

namespace nimbrel {

// Registers the one handler of the application events: start shows the main
// menu; suspend records where the user was in the resume file; resume goes
// back there (through the pass-through scene instead of the advert); exit
// clears the record.
void registerAppEventHandler(AppState& state);

void onStart(AppState& state);
void onSuspend(AppState& state);
void onResume(AppState& state);
void onExit(AppState& state);

}  // namespace nimbrel
