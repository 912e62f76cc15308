/*
 * Holds the waiting request and the running change, and carries a change out in two halves around
 * an optional slide. gotoScene only records a request; applyPending, at a settle point, hands it
 * to start, which swaps the names, builds the new view and leaves a Running record. Without an
 * effect start calls finish at once; otherwise the frame listener moves the views through step,
 * and a later applyPending calls finish. Scene callbacks may call back into the manager, so
 * applying_ blocks nested changes and entries are looked up again after such calls.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/display/Stage.h"

namespace engine {

namespace {
// Starts fast and slows towards the end: t = 0.5 gives 0.75, while 0 and 1 map to themselves.
double easeOutQuad(double t) { return t * (2 - t); }
}  // namespace

SceneManager::SceneManager(Scheduler& scheduler, Group& sceneLayer)
    : scheduler_(scheduler), layer_(sceneLayer), ticker_(scheduler, [this](const FrameEvent& e) { step(e.time); }) {}

SceneManager::~SceneManager() {
  for (const auto& name : loadOrder_) {
    auto it = loaded_.find(name);
    if (it != loaded_.end()) dropView(name, it->second);
  }
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
  // Registering a name again replaces its factory, but a scene object already loaded stays in use
  // until it is removed.
  factories_[name] = std::move(factory);
}

bool SceneManager::isRegistered(const std::string& name) const { return factories_.count(name) > 0; }

bool SceneManager::gotoScene(const std::string& name, Transition transition) {
  if (!isRegistered(name)) return false;
  if (name == current_) {
    pending_.reset();  // the latest request wins: staying here
    return true;
  }
  pending_ = std::make_pair(name, transition);
  return true;
}

void SceneManager::applyPending() {
  if (applying_) return;
  if (transition_) {
    // The end of a slide is decided here, not in step: one of 300 ms begun at 1000 ms finishes at
    // the first settle point from 1300 ms on.
    if (scheduler_.now() < transition_->startedAt + fromMillis(transition_->transition.durationMs)) return;
    finish();
  }
  // A request made by a callback during an unanimated change is taken up in this same call; an
  // animated change ends the loop by leaving transition_ set.
  while (pending_ && !transition_) {
    auto [name, transition] = *pending_;
    pending_.reset();
    if (name == current_) continue;
    start(name, transition);
  }
}

void SceneManager::start(const std::string& name, Transition transition) {
  applying_ = true;
  const std::string from = current_;
  if (!from.empty()) previous_ = from;
  current_ = name;

  if (!from.empty() && leaving_) {
    auto leaving = leaving_;  // the observer may replace itself
    leaving(from);
  }
  if (auto it = loaded_.find(from); it != loaded_.end() && it->second.view) it->second.scene->exit(*it->second.view);

  auto [it, inserted] = loaded_.try_emplace(name);
  Entry& to = it->second;
  if (inserted) loadOrder_.push_back(name);
  // A purged scene still has its object, so only its view is rebuilt and create runs again on the
  // old state.
  if (!to.scene) to.scene = factories_.at(name)();
  if (!to.view) {
    to.view = std::make_shared<Group>();
    to.view->setName(name);
    layer_.insert(to.view);
    GroupPtr view = to.view;  // create may purge or remove other scenes
    loaded_.at(name).scene->create(*view);
  } else {
    layer_.insert(to.view);
  }

  GroupPtr fromView;
  // Looked up only now because exit or create may have dropped the old view; fromView is then
  // null, which step and finish allow for.
  if (auto f = loaded_.find(from); f != loaded_.end()) fromView = f->second.view;
  GroupPtr toView = loaded_.at(name).view;

  const bool animated = transition.effect != TransitionEffect::None && transition.durationMs > 0;
  transition_ = Running{from, name, fromView, toView, transition, scheduler_.now()};
  if (animated) {
    // Places the new view a full width off to the side at once, so it isn't left at its resting
    // place until the next frame tick.
    step(scheduler_.now());
    if (observer_) observer_(true);
    applying_ = false;
    return;
  }
  applying_ = false;
  finish();
}

void SceneManager::step(Micros now) {
  if (!transition_ || transition_->transition.durationMs <= 0) return;
  const double t = std::clamp(toMillis(now - transition_->startedAt) / transition_->transition.durationMs, 0.0, 1.0);
  const double k = easeOutQuad(t);
  const double direction = transition_->transition.effect == TransitionEffect::SlideFromLeft ? -1.0 : 1.0;
  // Halfway through a slide from the right k is 0.75: the new view stands at 0.25 of the width and
  // the old one at -0.75.
  if (transition_->toView) transition_->toView->x = direction * kContentWidth * (1 - k);
  if (transition_->fromView) transition_->fromView->x = -direction * kContentWidth * k;
}

void SceneManager::finish() {
  if (!transition_) return;
  // Moved out and cleared before any callback, so isChanging is already false in the observer and
  // in enter, while done keeps both views alive.
  Running done = std::move(*transition_);
  transition_.reset();
  applying_ = true;
  if (done.fromView) {
    done.fromView->x = 0;
    if (done.fromView->parent() == &layer_) layer_.remove(done.fromView.get());
  }
  if (done.toView) done.toView->x = 0;
  // The same test as animated in start, so a change that reported true also reports false.
  if (observer_ && done.transition.effect != TransitionEffect::None && done.transition.durationMs > 0) {
    observer_(false);
  }
  if (auto it = loaded_.find(done.to); it != loaded_.end() && it->second.view) {
    GroupPtr view = it->second.view;
    it->second.scene->enter(*view);
  }
  if (purgeOnChange_) purgeAllButCurrent();
  applying_ = false;
}

void SceneManager::dropView(const std::string& name, Entry& entry) {
  (void)name;
  if (!entry.view) return;
  // Emptying the entry first makes a nested drop of the same scene return early, so destroy runs
  // once per view.
  GroupPtr view = std::move(entry.view);
  entry.view.reset();
  if (entry.scene) entry.scene->destroy(*view);
  view->removeSelf();
  view->clear();
  if (transition_ && transition_->fromView == view) transition_->fromView.reset();
}

void SceneManager::purgeScene(const std::string& name) {
  if (name == current_) return;
  if (auto it = loaded_.find(name); it != loaded_.end()) dropView(name, it->second);
}

void SceneManager::removeScene(const std::string& name) {
  if (name == current_) return;
  auto it = loaded_.find(name);
  if (it == loaded_.end()) return;
  dropView(name, it->second);
  // destroy() may itself have removed entries; look again before erasing.
  it = loaded_.find(name);
  if (it != loaded_.end()) {
    // Keeps the scene object alive until its entry and its place in the order are gone.
    auto scene = std::move(it->second.scene);
    loaded_.erase(it);
    loadOrder_.erase(std::remove(loadOrder_.begin(), loadOrder_.end(), name), loadOrder_.end());
  }
}

void SceneManager::purgeAllButCurrent() {
  // A copy, because a destroy callback may remove scenes and so change loadOrder_ during the walk.
  const auto names = loadOrder_;
  for (const auto& name : names) {
    if (name == current_) continue;
    if (auto it = loaded_.find(name); it != loaded_.end()) dropView(name, it->second);
  }
}

bool SceneManager::isLoaded(const std::string& name) const { return loaded_.count(name) > 0; }

bool SceneManager::hasView(const std::string& name) const {
  auto it = loaded_.find(name);
  return it != loaded_.end() && it->second.view != nullptr;
}

Group* SceneManager::view(const std::string& name) const {
  auto it = loaded_.find(name);
  return it != loaded_.end() ? it->second.view.get() : nullptr;
}

Scene* SceneManager::scene(const std::string& name) const {
  auto it = loaded_.find(name);
  return it != loaded_.end() ? it->second.scene.get() : nullptr;
}

// In order of first loading, not of visits; a scene removed and loaded again moves to the end.
std::vector<std::string> SceneManager::loadedScenes() const { return loadOrder_; }

}  // namespace engine
