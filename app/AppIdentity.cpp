/*
 * Fills in the program identity from fixed names and the build's version, resources and desktop
 * id.
 */
#include "app/AppIdentity.h"

#include "app/BuildConfig.h"

namespace nimbrel {

engine::ProgramIdentity appIdentity() {
  return {"nimbrel",        build::version,          "nimbrel", "Nimbrel", build::installedResources,
          build::desktopId, "images/window-icon.png"};
}

}  // namespace nimbrel
