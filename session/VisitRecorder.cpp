/*
 * Times the position on screen and hands finished rows to the practice log. A row builds up in
 * current_, moves to pending_ when it is left or written, and reaches the log in write(). Time
 * counts only while holds_ has no bit set. begin() must come first: without a log, before it or
 * after end(), the recording calls do nothing.
 */
#include "session/VisitRecorder.h"

namespace nimbrel {

VisitRecorder::VisitRecorder(engine::Scheduler& clock, const engine::Device& device) : clock_(clock), device_(device) {}

std::string VisitRecorder::localNow() const { return engine::toIso(device_.localTime()); }

void VisitRecorder::begin(PracticeLog* log, const std::string& lesson, Instrument instrument, int position) {
  log_ = log;
  if (!log_) return;
  lesson_ = lesson;
  instrument_ = instrument;
  visit_ = log_->beginVisit(lesson, instrument, localNow());
  startPosition(position);
  if (holds_ == 0) startClock();
}

void VisitRecorder::startPosition(int position) {
  current_ = PositionVisit{};
  current_.position = position;
  current_.started = localNow();
}

void VisitRecorder::startClock() { countingSinceMs_ = clock_.nowMs(); }

void VisitRecorder::stopClock() { current_.seconds += (clock_.nowMs() - countingSinceMs_) / 1000; }

void VisitRecorder::moveTo(int position) {
  if (!log_ || position == current_.position) return;
  const bool running = holds_ == 0;
  if (running) stopClock();
  // The running time must be added before this copy, and the copy taken before startPosition()
  // clears the row.
  const PositionVisit left = current_;
  startPosition(position);
  if (running) startClock();
  // A position passed with no time, plays or listens leaves no row.
  if (left.seconds > 0 || left.plays > 0 || !left.listens.empty()) pending_.push_back(left);
  write();
}

void VisitRecorder::played() {
  if (log_) ++current_.plays;
}

void VisitRecorder::listened(const ListenResult& result) {
  if (log_) current_.listens.push_back(result);
}

void VisitRecorder::hold(Hold why) {
  if (!log_) return;
  // Only the first hold stops the clock; stopping again would count the same span twice. Hidden
  // plus Suspended makes 3, and releasing Hidden leaves 2, so the clock still stands.
  if (holds_ == 0) stopClock();
  holds_ |= static_cast<unsigned>(why);
}

void VisitRecorder::release(Hold why) {
  if (!log_) return;
  const bool was = holds_ != 0;
  holds_ &= ~static_cast<unsigned>(why);
  // A release without a hold must not restart a running clock, which would lose the time since its
  // last start.
  if (!was || holds_ != 0) return;
  // A row that has nothing yet starts when its position is in front again.
  if (current_.seconds == 0 && current_.plays == 0 && current_.listens.empty()) current_.started = localNow();
  startClock();
}

void VisitRecorder::write() {
  if (!log_) return;
  const bool running = holds_ == 0;
  if (running) stopClock();
  if (current_.seconds > 0 || current_.plays > 0 || !current_.listens.empty()) {
    pending_.push_back(current_);
    startPosition(current_.position);
  }
  if (running) startClock();
  if (pending_.empty()) return;
  // When the visit could not be opened earlier, it is tried again with the first waiting row's
  // start; until that works the rows stay in pending_.
  if (!visit_) visit_ = log_->beginVisit(lesson_, instrument_, pending_.front().started);
  // The record keeps the rows it cannot write now and writes them later.
  if (visit_) {
    log_->addPositions(*visit_, pending_, localNow());
    pending_.clear();
  }
}

void VisitRecorder::end() {
  write();
  log_ = nullptr;
}

}  // namespace nimbrel
