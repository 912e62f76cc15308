/*
 * Steps through a list of pitches on a repeating timer; while a run is on, `next_` is above zero
 * and `next_ - 1` is the lit note.
 */
#include "session/PositionPlayer.h"

#include <utility>

namespace nimbrel {

PositionPlayer::PositionPlayer(engine::Scheduler& scheduler, Hooks hooks)
    : scheduler_(scheduler), hooks_(std::move(hooks)) {}

PositionPlayer::~PositionPlayer() = default;

void PositionPlayer::play(std::vector<int> run, double notesPerMinute) {
  stop();
  if (run.empty() || notesPerMinute <= 0) return;
  run_ = std::move(run);
  next_ = 1;
  if (hooks_.light) hooks_.light(run_[0], true);
  if (hooks_.sound) hooks_.sound(run_[0]);
  timer_ = scheduler_.every(60000.0 / notesPerMinute, [this](const engine::TimerEvent&) { advance(); });
}

void PositionPlayer::stop() {
  if (playing()) finish(true);
}

void PositionPlayer::advance() {
  if (hooks_.light) hooks_.light(run_[next_ - 1], false);
  // The last note gets its full step too: a run of three ends on the third tick.
  if (next_ >= run_.size()) {
    finish(false);
    return;
  }
  const int midi = run_[next_++];
  if (hooks_.light) hooks_.light(midi, true);
  if (hooks_.sound) hooks_.sound(midi);
}

void PositionPlayer::finish(bool cut) {
  timer_.reset();
  if (cut) {
    if (hooks_.light) hooks_.light(run_[next_ - 1], false);
    if (hooks_.silence) hooks_.silence();
  }
  // Reset before the hook is called, so `ended` already finds playing() false.
  next_ = 0;
  run_.clear();
  if (hooks_.ended) hooks_.ended();
}

}  // namespace nimbrel
