#pragma once
// Named scenes and the changes between them.
//
// A change to scene B, requested while A is current, is applied at the next
// settle point of the scheduler (never inside a callback walk), in this order:
//   1. the previous-scene name becomes "A" and B becomes the current scene;
//   2. the leave observer is told "A"; A.exit;
//   3. B.create, when B has no view (first visit, or purged or removed since);
//   4. B's view goes on top of the scene layer; the transition runs, touches
//      are held off meanwhile (with no effect, at once);
//   5. A's view leaves the stage; B.enter;
//   6. with purge-on-change on, every other scene that has a view is purged
//      (destroy, then its view is dropped).
// A request for the current scene, or the one being entered, is dropped.
// Requests made during a change wait until it has finished; only the latest
// waits.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"

namespace engine {

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

class SceneManager {
 public:
  SceneManager(Scheduler& scheduler, Group& sceneLayer);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void registerScene(const std::string& name, SceneFactory factory);
  bool isRegistered(const std::string& name) const;

  // False (and nothing happens) for a name that is not registered.
  bool gotoScene(const std::string& name, Transition transition = {});
  // Applies a waiting request when no change is running. The engine calls it
  // at every settle point.
  void applyPending();

  // "" before the first scene.
  const std::string& currentName() const { return current_; }
  // The scene the current one was entered from; "" when there is none.
  // It stays reported after that scene was purged or removed.
  const std::string& previousName() const { return previous_; }
  bool isChanging() const { return transition_.has_value(); }

  // Drops a scene's view (destroy first). The scene object stays, with its state.
  void purgeScene(const std::string& name);
  // Drops the view and the scene object: the next visit starts afresh.
  void removeScene(const std::string& name);
  // Purges every scene but the current one.
  void purgeAllButCurrent();
  void setPurgeOnSceneChange(bool on) { purgeOnChange_ = on; }

  bool isLoaded(const std::string& name) const;  // the scene object exists
  bool hasView(const std::string& name) const;
  Group* view(const std::string& name) const;
  Scene* scene(const std::string& name) const;
  std::vector<std::string> loadedScenes() const;

  // Called when a change starts and when it has finished (for touch blocking).
  void setChangeObserver(std::function<void(bool changing)> observer) { observer_ = std::move(observer); }
  // Called as a change leaves a scene, with its name, before its exit: what
  // was left pending for that scene's visit can be dropped with it.
  void setLeaveObserver(std::function<void(const std::string& left)> observer) { leaving_ = std::move(observer); }

 private:
  struct Entry {
    std::unique_ptr<Scene> scene;
    GroupPtr view;
  };
  struct Running {
    std::string from;
    std::string to;
    GroupPtr fromView;
    GroupPtr toView;
    Transition transition;
    Micros startedAt = 0;
  };
  void start(const std::string& name, Transition transition);
  void step(Micros now);
  void finish();
  void dropView(const std::string& name, Entry& entry);

  Scheduler& scheduler_;
  Group& layer_;
  std::map<std::string, SceneFactory> factories_;
  std::map<std::string, Entry> loaded_;
  std::vector<std::string> loadOrder_;
  std::string current_;
  std::string previous_;
  std::optional<std::pair<std::string, Transition>> pending_;
  std::optional<Running> transition_;
  bool purgeOnChange_ = false;
  bool applying_ = false;
  ScopedFrameListener ticker_;
  std::function<void(bool)> observer_;
  std::function<void(const std::string&)> leaving_;
};

}  // namespace engine
