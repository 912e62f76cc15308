// The app as a premium build: the same start-up with the free edition off.
#include "app/AppIdentity.h"
#include "app/Startup.h"
#include "engine/shell/Shell.h"
#include "screens/Scenes.h"

int main(int argc, char** argv) {
  return engine::runProgram(argc, argv, nimbrel::appIdentity(), [](engine::Engine& engine) {
    nimbrel::StartupOptions options;
    options.registerScenes = nimbrel::registerAppScenes;
    options.isFreeEdition = false;
    nimbrel::startApp(engine, options);
  });
}
