#include "app/AppEvents.h"

namespace nimbrel {

void registerAppEventHandler(AppState& state) {
  AppState* s = &state;
  state.engine.setAppEventHandler([s](engine::AppEvent event) {
    switch (event) {
      case engine::AppEvent::Start:
        // Start-up has asked for the main menu already; this second request
        // for the same scene leaves it on screen.
        s->engine.scenes().gotoScene("mainmenu", engine::Transition::none());
        break;
      case engine::AppEvent::Suspend:
      case engine::AppEvent::Resume:
      case engine::AppEvent::Exit:
        // Recording and restoring where the user was comes with the resume work.
        break;
    }
  });
}

}  // namespace nimbrel
