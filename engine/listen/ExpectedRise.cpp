#include "engine/listen/ExpectedRise.h"

#include <algorithm>

namespace engine::listen {
namespace {

constexpr double kRise = 3;  // times the loudest of the window before
constexpr double kShareOfStrongest = 0.5;
constexpr double kLeastSalience = 1e-4;
constexpr std::size_t kBeforeHops = 4;  // the window before: this many hops of it
// A note told stays told until it has faded to this share of its peak.
constexpr double kFaded = 0.25;
constexpr double kBegunShare = 0.3;
constexpr int kNeighbours = 2;
constexpr double kOverNoise = 1;
// A neighbour that held this share of what it sounds now rang before.
constexpr double kRangShare = 0.5;

}  // namespace

ExpectedRise::Track& ExpectedRise::trackOf(int midi) {
  for (Track& track : tracks_) {
    if (track.midi == midi) return track;
  }
  tracks_.push_back({midi, {}, false, 0});
  return tracks_.back();
}

void ExpectedRise::heard(int midi) {
  lastHeard_ = midi;
  Track& track = trackOf(midi);
  track.risen = true;
  track.peak = track.saliences.empty() ? 0 : track.saliences.back();
}

void ExpectedRise::forget(int midi) {
  Track& track = trackOf(midi);
  track.risen = false;
  track.peak = 0;
}

double ExpectedRise::growthOf(const Track& track, double salience) const {
  if (track.saliences.size() < static_cast<std::size_t>(lagHops_) + kBeforeHops) return salience;
  return salience -
         *std::max_element(track.saliences.begin(), track.saliences.begin() + static_cast<long>(kBeforeHops));
}

std::optional<ExpectedRise::Rise> ExpectedRise::hop(std::span<const Peak> peaks, const Magnitudes& noise,
                                                    std::span<const int> likely, bool free) {
  // The notes expected and those a semitone or two from them, which a rise
  // must outgrow: a note's fundamental and a neighbour's share a bin or two
  // of a short window.
  std::vector<int> watched;
  for (int midi : likely) {
    for (int step = -kNeighbours; step <= kNeighbours; ++step) {
      if (std::find(watched.begin(), watched.end(), midi + step) == watched.end()) watched.push_back(midi + step);
    }
  }
  std::erase_if(tracks_, [&](const Track& track) {
    return std::find(watched.begin(), watched.end(), track.midi) == watched.end();
  });
  const auto salienceOf = [&](int midi) {
    double salience = 0;
    for (double cents : {-30.0, 0.0, 30.0}) {
      salience = std::max(salience, salienceAt(peaks, hzOfMidi(midi + cents / 100)));
    }
    return salience;
  };
  std::vector<double> now;
  for (int midi : watched) now.push_back(salienceOf(midi));
  const auto nowOf = [&](int midi) {
    return now[static_cast<std::size_t>(std::find(watched.begin(), watched.end(), midi) - watched.begin())];
  };
  // A note that rose only by the partials it shares with the note just
  // heard is no rise.
  double strongest = lastHeard_ ? salienceAt(peaks, hzOfMidi(*lastHeard_)) : 0;
  for (int midi : likely) strongest = std::max(strongest, nowOf(midi));

  std::optional<Rise> rose;
  const auto kept = static_cast<std::size_t>(lagHops_) + kBeforeHops;
  for (int midi : likely) {
    Track& track = trackOf(midi);
    const double salience = nowOf(midi);
    if (track.saliences.size() < kept) continue;
    const double before =
        *std::max_element(track.saliences.begin(), track.saliences.begin() + static_cast<long>(kBeforeHops));
    // A series no stronger than the room's noise would make is its flicker.
    const double overNoise = noise.bins.empty() ? 0 : kOverNoise * seriesLevel(noise, hzOfMidi(midi));
    bool rising = salience >= std::max(kLeastSalience, overNoise) && salience >= kRise * before &&
                  salience >= kShareOfStrongest * strongest;
    // A neighbour that sounds louder, and newly, is what rose: its
    // fundamental and this note's share a bin of the window.
    for (int step = -kNeighbours; rising && step <= kNeighbours; ++step) {
      const int neighbour = midi + step;
      const double loud = nowOf(neighbour);
      if (step != 0 && loud > salience && loud - growthOf(trackOf(neighbour), loud) < kRangShare * loud) {
        rising = false;
      }
    }
    track.peak = std::max(track.peak, salience);
    if (track.risen && salience < kFaded * track.peak) {
      track.risen = false;
      track.peak = salience;
    }
    if (rising && free && !track.risen && !rose) {
      track.risen = true;
      // It began where it first stood over a share of what it is now.
      int hopsAgo = 0;
      for (auto past = track.saliences.rbegin(); past != track.saliences.rend(); ++past, ++hopsAgo) {
        if (*past < kBegunShare * salience) break;
      }
      rose = Rise{track.midi, hopsAgo};
    }
  }
  for (std::size_t i = 0; i < watched.size(); ++i) {
    Track& track = trackOf(watched[i]);
    track.saliences.push_back(now[i]);
    if (track.saliences.size() > kept) track.saliences.pop_front();
  }
  return rose;
}

}  // namespace engine::listen
