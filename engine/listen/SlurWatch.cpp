#include "engine/listen/SlurWatch.h"

#include <algorithm>

namespace engine::listen {
namespace {

constexpr int kHoldHops = 6;
// A slurred note is quieter than the pluck it follows, but not by much.
constexpr double kLeastShare = 0.5;
// The note is over when its string has fallen this far.
constexpr double kNoteSpanDb = 30;

}  // namespace

void SlurWatch::sounding(int midi, double salience) {
  sounding_ = Sounding{midi, salience, -120};
  change_.reset();
}

std::optional<long> SlurWatch::hop(const std::optional<PitchReading>& now, double hopDb, long hopEnd) {
  if (!sounding_) return std::nullopt;
  sounding_->peakDb = std::max(sounding_->peakDb, hopDb);
  if (hopDb < sounding_->peakDb - kNoteSpanDb) {
    sounding_.reset();
    change_.reset();
    return std::nullopt;
  }
  if (!now || now->note() == sounding_->midi || now->salience < kLeastShare * sounding_->salience) {
    change_.reset();
    return std::nullopt;
  }
  if (!change_ || change_->midi != now->note()) change_ = Change{now->note(), 0, hopEnd};
  if (++change_->hops < kHoldHops) return std::nullopt;
  const long first = change_->firstSample;
  change_.reset();
  return first;
}

}  // namespace engine::listen
