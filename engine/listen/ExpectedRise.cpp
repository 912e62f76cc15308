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

std::optional<ExpectedRise::Rise> ExpectedRise::hop(std::span<const Peak> peaks, std::span<const int> likely,
                                                    bool free) {
  // Notes no longer expected are forgotten.
  std::erase_if(
      tracks_, [&](const Track& track) { return std::find(likely.begin(), likely.end(), track.midi) == likely.end(); });
  // A note that rose only by the partials it shares with the note just
  // heard is no rise.
  double strongest = lastHeard_ ? salienceAt(peaks, hzOfMidi(*lastHeard_)) : 0;
  std::vector<double> now;
  for (int midi : likely) {
    double salience = 0;
    for (double cents : {-30.0, 0.0, 30.0})
      salience = std::max(salience, salienceAt(peaks, hzOfMidi(midi + cents / 100)));
    now.push_back(salience);
    strongest = std::max(strongest, now.back());
  }
  std::optional<Rise> rose;
  const auto kept = static_cast<std::size_t>(lagHops_) + kBeforeHops;
  for (std::size_t i = 0; i < likely.size(); ++i) {
    Track& track = trackOf(likely[i]);
    const double salience = now[i];
    if (track.saliences.size() == kept) {
      const double before =
          *std::max_element(track.saliences.begin(), track.saliences.begin() + static_cast<long>(kBeforeHops));
      const bool rising =
          salience >= kLeastSalience && salience >= kRise * before && salience >= kShareOfStrongest * strongest;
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
    track.saliences.push_back(salience);
    if (track.saliences.size() > kept) track.saliences.pop_front();
  }
  return rose;
}

}  // namespace engine::listen
