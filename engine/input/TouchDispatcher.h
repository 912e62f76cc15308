#pragma once
#include <map>
#include <memory>

#include "engine/display/Stage.h"

namespace engine {

// Delivers touches to the display tree. A touch that begins goes to the
// topmost visible object under it whose handler takes it (returns true); that
// object then receives the touch's moves and its end wherever they happen.
class TouchDispatcher {
 public:
  explicit TouchDispatcher(Stage& stage) : stage_(stage) {}

  void dispatch(TouchEvent event);
  void began(Point p, Micros time, int id = 0);
  void moved(Point p, Micros time, int id = 0);
  void ended(Point p, Micros time, int id = 0);
  // Ends every touch in progress with Cancelled (the window lost focus, a scene changed).
  void cancelAll(Micros time);

  // While blocked (a scene transition runs), new touches are ignored.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  bool isBlocked() const { return blocked_; }

 private:
  struct Active {
    std::weak_ptr<DisplayObject> owner;
    Point start;
  };
  Stage& stage_;
  std::map<int, Active> active_;
  bool blocked_ = false;
};

}  // namespace engine
