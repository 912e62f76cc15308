#pragma once
// The practice screen's part of the practice record: one visit of a lesson,
// the seconds each position is on screen while the screen is in front, the
// times the play button played it and its listen-mode results. A position's
// row is written when it is left and whenever the screen goes (a suspend,
// the app's exit, the scene's end), never frame by frame, so a killed app
// loses at most the position on screen.
#include <optional>
#include <string>
#include <vector>

#include "app/ListenRecord.h"
#include "app/PracticeLog.h"
#include "catalogue/Instrument.h"
#include "engine/device/Device.h"
#include "engine/time/Scheduler.h"

namespace nimbrel {

class VisitRecorder {
 public:
  // Why time does not count now; while any holds, the clock stands.
  enum class Hold : unsigned { Hidden = 1, Suspended = 2, SettingsWindow = 4 };

  // Times come from the engine's clock and the device's local time.
  VisitRecorder(engine::Scheduler& clock, const engine::Device& device);

  // A visit begins in `log` (null records nothing) on `position`; time
  // counts once the last hold is released (the screen starts Hidden).
  void begin(PracticeLog* log, const std::string& lesson, Instrument instrument, int position);
  // The position on screen changes: the one left is written.
  void moveTo(int position);
  void played();
  void listened(const ListenResult& result);
  void hold(Hold why);
  void release(Hold why);
  // Writes the position on screen so far; it goes on as a new row.
  void write();
  // Writes what is left; nothing more is recorded.
  void end();

  bool counting() const { return log_ && holds_ == 0; }

 private:
  void stopClock();
  void startClock();
  void startPosition(int position);
  std::string localNow() const;

  engine::Scheduler& clock_;
  const engine::Device& device_;
  PracticeLog* log_ = nullptr;
  std::string lesson_;
  Instrument instrument_ = Instrument::Main;
  std::optional<long long> visit_;
  unsigned holds_ = static_cast<unsigned>(Hold::Hidden);
  double countingSinceMs_ = 0;
  PositionVisit current_;
  // Rows not yet handed to the record.
  std::vector<PositionVisit> pending_;
};

}  // namespace nimbrel
