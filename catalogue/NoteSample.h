#pragma once
// Where the recorded sound of one note of an instrument lies in the
// resource tree. The sample generator writes there, the app plays from there.
#include <string>

#include "catalogue/Instrument.h"

namespace nimbrel {

// "samples/" + the instrument's code + "/" + the MIDI note + ".ogg",
// e.g. "samples/Guitar/48.ogg"; the pitch is the note as it sounds.
std::string noteSampleFile(Instrument instrument, int midi);

}  // namespace nimbrel
