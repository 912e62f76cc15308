/*
 * Gives the engine the command line, the app's identity and a callback that starts the app with
 * its scenes.
 */
#include "app/AppIdentity.h"
#include "app/Startup.h"
#include "engine/shell/Shell.h"
#include "screens/Scenes.h"

int main(int argc, char** argv) {
  return engine::runProgram(argc, argv, nimbrel::appIdentity(), [](engine::Engine& engine) {
    nimbrel::StartupOptions options;
    options.registerScenes = nimbrel::registerAppScenes;
    nimbrel::startApp(engine, options);
  });
}
