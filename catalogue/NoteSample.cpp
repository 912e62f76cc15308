/*
 * Builds the path from codeOf, so changing a code changes its sample folder.
 */
#include "catalogue/NoteSample.h"

namespace nimbrel {

std::string noteSampleFile(Instrument instrument, int midi) {
  return "samples/" + std::string(codeOf(instrument)) + "/" + std::to_string(midi) + ".ogg";
}

}  // namespace nimbrel
