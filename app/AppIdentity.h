#pragma once
#include "engine/shell/ProgramIdentity.h"

namespace nimbrel {

// The name, version, documents folder and window title the shell runs the app under.
engine::ProgramIdentity appIdentity();

}  // namespace nimbrel
