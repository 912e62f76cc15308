#include "app/Startup.h"

namespace nimbrel {

void startApp(engine::Engine& engine) {
  // The app's scenes are not registered yet: the engine shows an empty stage.
  engine.device().hideStatusBar();
  engine.scenes().setPurgeOnSceneChange(true);
}

}  // namespace nimbrel
