#pragma once
// Drum parts on the General MIDI percussion channel, one bar at a time.
#include <vector>

#include "tools/tracks/Arrangement.h"

namespace nimbrel::tracks {

enum class DrumBar { Groove, GrooveWithCrash, GrooveWithFill };

// Straight eighths: kick, backbeat snare and closed hi-hat.
void addRockBar(std::vector<Note>& notes, int barTick, DrumBar kind);
// Triplet shuffle: hi-hat on the beat and the last triplet, backbeat snare.
void addShuffleBar(std::vector<Note>& notes, int barTick, DrumBar kind);
// Soft shaker, kick and side stick, for the drone.
void addLightBar(std::vector<Note>& notes, int barTick, DrumBar kind);

}  // namespace nimbrel::tracks
