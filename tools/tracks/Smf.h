#pragma once
// Standard MIDI File (format 0) bytes for an arrangement.
#include <cstdint>
#include <vector>

#include "tools/tracks/Arrangement.h"

namespace nimbrel::tracks {

// The arrangement played `passes` times back to back; the track ends
// `trailingTicks` after the last pass, so a renderer keeps the ringing tail.
std::vector<std::uint8_t> writeSmf(const Arrangement& arrangement, int passes, int trailingTicks);

}  // namespace nimbrel::tracks
