/*
 * Keeps the engine's objects and drives their life cycle and the frame loop. Objects enter through
 * Register; components are then woken, enabled, queued for Start and put on the per-frame lists
 * that RunList walks. RunFrame goes through the stages of the frame loop, and RunStep turns a
 * step's name into engine work followed by any handlers added for it. Destruction has two parts:
 * Release takes an object out of the tables at once, and Bury frees the memory later, when no pass
 * or callback can still hold a pointer to it. Callbacks may add, disable or destroy objects at
 * nearly any point, which is why flags are set before callbacks and checked again after them.
 */
#include "engine/object/world.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/routine/routine_runner.h"

namespace engine {

namespace {

// One bit for each frame list, used in both runBits_ and listedBits_: a component on the update
// and late lists has 2 | 4 = 6.
constexpr uint8_t kRunFixed = 1, kRunUpdate = 2, kRunLate = 4;

// Reset leaves this counter running, so ids in a new world continue after those of the old one.
int32_t g_nextInstanceId = 1;
World* g_world = nullptr;

struct ResetHook {
  int id;
  std::function<void()> fn;
};
// A static inside the function is built on first use, so a hook can be added during start-up
// whatever order files are initialized in.
std::vector<ResetHook>& ResetHooks() {
  static std::vector<ResetHook> hooks;
  return hooks;
}
// Shared by reset and quit hooks, so an id belongs to one list only.
int g_nextResetHookId = 1;
std::vector<ResetHook>& QuitHooks() {
  static std::vector<ResetHook> hooks;
  return hooks;
}

std::string NameForLog(const Object* o) {
  if (o == nullptr) return {};
  return fmt::format("{} ({})", o->name(), o->GetType().name());
}

// Counts from an arbitrary start, so only differences between two calls mean anything. The steady
// clock does not jump when the system time is changed.
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Unscoped, so that a value converts to the int that RunEngineStep takes.
enum EngineStep {
  kStepNone,
  kStepUpdateTime,
  kStepStart,
  kStepFixedUpdate,
  kStepFixedRoutines,
  kStepUpdate,
  kStepDynamicRoutines,
  kStepInvokes,
  kStepLateUpdate,
  kStepEndOfFrame,
  kStepDestroy,
};

EngineStep EngineStepOf(std::string_view name) {
  if (name == "PlayerUpdateTime") return kStepUpdateTime;
  if (name == "ScriptRunDelayedStartupFrame") return kStepStart;
  if (name == "ScriptRunBehaviourFixedUpdate") return kStepFixedUpdate;
  if (name == "ScriptRunDelayedFixedFrameRate") return kStepFixedRoutines;
  if (name == "ScriptRunBehaviourUpdate") return kStepUpdate;
  if (name == "ScriptRunDelayedDynamicFrameRate") return kStepDynamicRoutines;
  if (name == "ScriptRunDelayedTasks") return kStepInvokes;
  if (name == "ScriptRunBehaviourLateUpdate") return kStepLateUpdate;
  if (name == "PlayerEndOfFrame") return kStepEndOfFrame;
  if (name == "DestroyPendingObjects") return kStepDestroy;
  // An unknown name is not an error: the step has no engine work and runs only the handlers added
  // for it.
  return kStepNone;
}

}  // namespace

namespace detail {
// Reads g_world instead of calling Current(), so a check made while there is no world answers
// false and does not create one.
bool SlotHolds(uint32_t slot, int32_t id) { return g_world != nullptr && g_world->SlotHolds(slot, id); }
}  // namespace detail

World::World() : routines_(std::make_unique<RoutineRunner>()) {
  fixedUpdate_.bit = kRunFixed;
  update_.bit = kRunUpdate;
  lateUpdate_.bit = kRunLate;
  loop_ = FrameLoop::Default();
  SetLogContextNamer(&NameForLog);
}

// Frees the objects directly, without OnDisable or OnDestroy callbacks; Quit is the path that runs
// those.
World::~World() {
  tearingDown_ = true;
  routines_->Clear();
  for (Object* o : order_) {
    if (o != nullptr) {
      // Emptied before the delete, so that a reference to this object no longer matches while the
      // remaining objects are being deleted.
      slots_[o->slot_] = Slot{};
      delete o;
    }
  }
  // Released objects have a null entry in order_, so none of them is deleted twice.
  for (Object* o : graveyard_) delete o;
  if (g_world == this) g_world = nullptr;
}

World& World::Current() {
  if (g_world == nullptr) g_world = new World();
  return *g_world;
}

void World::Reset() {
  delete g_world;
  g_world = nullptr;
  // Hooks run after the old world is gone and before the new one exists, so they cannot count on
  // any world object.
  for (auto& h : ResetHooks()) h.fn();
  g_world = new World();
}

int World::AddResetHook(std::function<void()> hook) {
  int id = g_nextResetHookId++;
  ResetHooks().push_back({id, std::move(hook)});
  return id;
}

void World::RemoveResetHook(int id) {
  std::erase_if(ResetHooks(), [id](const ResetHook& h) { return h.id == id; });
}

int World::AddQuitHook(std::function<void()> hook) {
  int id = g_nextResetHookId++;
  QuitHooks().push_back({id, std::move(hook)});
  return id;
}

void World::RemoveQuitHook(int id) {
  std::erase_if(QuitHooks(), [id](const ResetHook& h) { return h.id == id; });
}

// A null e stands for something thrown that does not derive from std::exception.
void World::LogCallbackException(const std::exception* e, const Object* context) {
  if (e != nullptr)
    Debug::LogException(*e, context);
  else
    Debug::LogException("unknown exception", context);
}

// ---- Objects ----

void World::Register(Object* o) {
  o->instanceId_ = g_nextInstanceId++;
  uint32_t slot;
  // A reused slot is told apart by its id. If slot 3 held id 10 and now holds id 25, a reference
  // that remembers slot 3 and id 10 no longer matches.
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot] = Slot{o, o->instanceId_};
  o->slot_ = slot;
  // Lets Release clear this object's entry without searching. Entries are appended as ids grow, so
  // order_ stays in creation order.
  o->orderIndex_ = static_cast<uint32_t>(order_.size());
  order_.push_back(o);
  ++liveCount_;
}

// A linear search over the objects in the world; an unknown id gives null.
Object* World::FindByInstanceId(int32_t id) const {
  for (Object* o : order_) {
    if (o != nullptr && o->instanceId_ == id) return o->destroyed_ ? nullptr : o;
  }
  return nullptr;
}

// Takes the object out of the tables but does not delete it: callers further up the stack may
// still hold the pointer. It must run once per object, since a second call would put the slot on
// the free list twice.
void World::Release(Object* o) {
  o->destroyed_ = true;
  if (auto* c = dynamic_cast<Component*>(o)) {
    c->runBits_ = 0;
    if (c->listedBits_) {
      // Without this Compact would return early, and a list would still hold the pointer after
      // Bury deletes the component.
      fixedUpdate_.dirty = update_.dirty = lateUpdate_.dirty = true;
    }
  }
  slots_[o->slot_] = Slot{};
  freeSlots_.push_back(o->slot_);
  order_[o->orderIndex_] = nullptr;
  ++releasedInOrder_;
  --liveCount_;
  graveyard_.push_back(o);
}

// Frees released objects, but only when no pass or callback is running. The frame lists and the
// start queue are cleaned before the deletes, because they hold plain pointers.
void World::Bury() {
  if (graveyard_.empty() || passDepth_ > 0 || callbackDepth > 0) return;
  fixedUpdate_.Compact();
  update_.Compact();
  lateUpdate_.Compact();
  std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
  std::vector<Object*> dead;
  // Swapped out first, so that graveyard_ is not being walked if a destructor adds to it.
  dead.swap(graveyard_);
  for (Object* o : dead) delete o;
  // Closes the gaps only when there are many and they exceed half of the entries. With 200
  // entries, 100 gaps are left alone and 101 are removed, after which the stored indexes must be
  // renumbered.
  if (releasedInOrder_ > 64 && releasedInOrder_ * 2 > order_.size()) {
    std::erase(order_, nullptr);
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i]->orderIndex_ = i;
    releasedInOrder_ = 0;
  }
}

// Only the first request counts: a later one, even with a shorter delay, is ignored. A negative
// delay acts as zero. At time 10 a delay of 2.5 makes the object due at 12.5.
void World::RequestDestroy(Object* o, float delay) {
  if (o == nullptr || o->destroyed_ || o->destroyRequested_) return;
  if (dynamic_cast<Transform*>(o) != nullptr) {
    Debug::LogError("Destroying the Transform component is not permitted; destroy the game object instead", o);
    return;
  }
  o->destroyRequested_ = true;
  o->destroyAt_ = static_cast<float>(time_.time) + std::max(0.0f, delay);
  // Held as a reference, so the entry reads as null if the object is destroyed some other way
  // before it is due.
  pendingDestroy_.push_back(Ref<Object>(o));
}

void World::DestroyPending() {
  // Destroy callbacks may ask for more destroys: those due run in this pass too.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    Object* o = pendingDestroy_[i].Get();
    if (o == nullptr) continue;
    if (o->destroyAt_ > time_.time) continue;
    // Cleared before the callbacks run, since they may append to the list and move its storage.
    pendingDestroy_[i].Reset();
    DestroyNow(o);
  }
  // Drops finished entries and those whose object has died meanwhile; entries not yet due stay for
  // a later frame.
  std::erase_if(pendingDestroy_, [](const Ref<Object>& r) { return !r; });
  Bury();
}

// Lists a parent before its children, so callbacks run from the top of the tree down.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* t : go->transform_->children_) CollectTree(t->gameObject(), out);
}

// For a game object the work is done in separate passes over the whole tree: mark as dying,
// disable, call OnDestroy, detach, release. Each OnDisable pass over the tree thus ends before the
// first OnDestroy, and nothing is released until the callbacks have run.
void World::DestroyNow(Object* o) {
  if (o == nullptr || o->destroyed_) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) g->dying_ = true;
    // Each object's components as they were: a callback may add or destroy components.
    std::vector<Component*> comps;
    for (GameObject* g : tree) {
      comps.assign(g->components_.begin(), g->components_.end());
      for (Component* c : comps) {
        if (c->destroyed_) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) routines_->StopAll(b);
        DisableIfEnabled(c);
      }
    }
    for (GameObject* g : tree) {
      comps.assign(g->components_.begin(), g->components_.end());
      for (Component* c : comps) {
        if (c->destroyed_) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) routines_->CancelInvoke(b);
        // A component that was never woken gets no OnDestroy, so the callback is always paired
        // with an earlier wake.
        if (c->awoken_ && (c->GetType().callbackMask() & kCbOnDestroy)) Guarded(c, [c] { c->OnDestroy(); });
      }
    }
    if (go->transform_->parent_ != nullptr) {
      auto& siblings = go->transform_->parent_->children_;
      // The parent survives, so its child list must not keep a pointer to the removed Transform.
      std::erase(siblings, go->transform_);
      go->transform_->parent_ = nullptr;
    }
    for (GameObject* g : tree) {
      // A callback may already have destroyed part of the tree.
      if (g->destroyed_) continue;
      // Reads the current list, not the earlier copy, so components added by the callbacks are
      // released too.
      for (Component* c : g->components_) {
        if (!c->destroyed_) Release(c);
      }
      Release(g);
    }
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (dynamic_cast<Transform*>(c) != nullptr && !tearingDown_) {
      Debug::LogError("Destroying the Transform component is not permitted; destroy the game object instead", c);
      return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      routines_->StopAll(b);
      routines_->CancelInvoke(b);
    }
    DisableIfEnabled(c);
    if (c->awoken_ && (c->GetType().callbackMask() & kCbOnDestroy)) Guarded(c, [c] { c->OnDestroy(); });
    // One of the callbacks above may have destroyed this same component; going on would release it
    // twice.
    if (c->destroyed_) return;
    if (GameObject* go = c->gameObject_) std::erase(go->components_, c);
    Release(c);
  } else {
    Release(o);
  }
  // During a frame the memory waits for DestroyPending or the end of RunFrame.
  if (frameDepth_ == 0) Bury();
}

// Marks the root and not the object itself: for a child deep in a tree, the flag and the hook
// apply to the topmost parent.
void World::KeepAcrossLoads(GameObject* go) {
  Transform* root = go->transform_->root();
  GameObject* r = root->gameObject();
  r->keepAcrossLoads_ = true;
  if (keepHook_) keepHook_(r);
}

// ---- Lifecycle ----

void World::OnComponentAdded(Component* c) {
  // Awake must come before OnEnable. Under an inactive object both calls do nothing, and
  // ActivateTree makes them later.
  Wake(c);
  EnableIfReady(c);
}

void World::Wake(Component* c) {
  if (c->awoken_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) return;
  // Set before the callback, so that a nested call does not run Awake again.
  c->awoken_ = true;
  if (c->GetType().callbackMask() & kCbAwake) Guarded(c, [c] { c->Awake(); });
}

// Calls OnEnable when the component is awake, switched on and in an active object. enabledCalled_
// records that the call was made, so each OnEnable is matched by one OnDisable.
void World::EnableIfReady(Component* c) {
  if (!c->awoken_ || c->enabledCalled_ || c->destroyed_) return;
  if (!c->IsEnabledSelf() || !c->gameObject_->activeInHierarchy_) return;
  c->enabledCalled_ = true;
  if (c->GetType().callbackMask() & kCbOnEnable) Guarded(c, [c] { c->OnEnable(); });
  if (!c->enabledCalled_) return;  // OnEnable switched it off again
  if (!c->started_ && !(c->GetType().callbackMask() & (kCbStart | kCbFixedUpdate | kCbUpdate | kCbLateUpdate))) {
    c->started_ = true;  // nothing to start and no per-frame list to join
  } else if (!c->started_) {
    // Being switched off and on again before Start must not queue the component twice.
    if (!c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
  } else {
    // Start has already run, so a component that is enabled again goes straight back to its lists.
    AddToFrameLists(c);
  }
}

void World::DisableIfEnabled(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  // Taken off the lists before the callback. A component still waiting for Start stays in the
  // queue, where RunStart passes over it.
  RemoveFromFrameLists(c);
  if (c->GetType().callbackMask() & kCbOnDisable) Guarded(c, [c] { c->OnDisable(); });
}

void World::AddToFrameLists(Component* c) {
  uint32_t mask = c->GetType().callbackMask();
  if (mask & kCbFixedUpdate) fixedUpdate_.Add(c);
  if (mask & kCbUpdate) update_.Add(c);
  if (mask & kCbLateUpdate) lateUpdate_.Add(c);
}

// Goes by runBits_ and not by the type's mask, so a component that has not joined a list yet is
// left alone.
void World::RemoveFromFrameLists(Component* c) {
  if (c->runBits_ & kRunFixed) fixedUpdate_.Remove(c);
  if (c->runBits_ & kRunUpdate) update_.Remove(c);
  if (c->runBits_ & kRunLate) lateUpdate_.Remove(c);
}

// runBits_ says the component should be called, listedBits_ that the list still holds its pointer.
// New ones wait in added, so items does not change under a running pass.
void World::FrameList::Add(Component* c) {
  c->runBits_ |= bit;
  if (c->listedBits_ & bit) return;  // still held from before a removal
  c->listedBits_ |= bit;
  added.push_back(c);
  dirty = true;
}

// Only clears the bit; the pointer stays until Compact. Adding the component again before then
// sets the bit and keeps its place.
void World::FrameList::Remove(Component* c) {
  c->runBits_ &= static_cast<uint8_t>(~bit);
  dirty = true;
}

// Brings items up to date: drops what no longer runs, then merges what was added, keeping ids in
// rising order. It must not run while items is being walked.
void World::FrameList::Compact() {
  if (!dirty) return;
  const uint8_t b = bit;
  std::erase_if(items, [b](Component* c) {
    if (c->runBits_ & b) return false;
    c->listedBits_ &= static_cast<uint8_t>(~b);
    return true;
  });
  if (!added.empty()) {
    // Keep creation order: instance ids grow with creation.
    std::sort(added.begin(), added.end(),
              [](Component* a, Component* c) { return a->GetInstanceID() < c->GetInstanceID(); });
    size_t mid = items.size();
    // A component may have been removed again while it was still waiting, so the bit is checked
    // here too.
    for (Component* c : added) {
      if (c->runBits_ & b)
        items.push_back(c);
      else
        c->listedBits_ &= static_cast<uint8_t>(~b);
    }
    added.clear();
    // Merging is needed only if a new id falls below the last old one. Ids 2, 5, 9 with 4, 12
    // added become 2, 4, 5, 9, 12; with 12, 15 added they are already in order.
    if (mid > 0 && mid < items.size() && items[mid]->GetInstanceID() < items[mid - 1]->GetInstanceID()) {
      merged.clear();
      const auto middle = items.begin() + static_cast<std::ptrdiff_t>(mid);
      std::merge(items.begin(), middle, middle, items.end(), std::back_inserter(merged),
                 [](Component* a, Component* c) { return a->GetInstanceID() < c->GetInstanceID(); });
      items.swap(merged);
    }
  }
  dirty = false;
}

void World::RunList(FrameList& list) {
  list.Compact();
  // Keeps Bury from freeing components that this walk can still reach.
  ++passDepth_;
  ++callbackDepth;
  const uint8_t bit = list.bit;
  // Components enabled during the pass wait in added and are first called in the next pass.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    // An earlier callback in this pass may have disabled or destroyed this one.
    if (!(c->runBits_ & bit) || c->destroyed_) continue;
    try {
      if (bit == kRunFixed)
        c->FixedUpdate();
      else if (bit == kRunUpdate)
        c->Update();
      else
        c->LateUpdate();
    } catch (const std::exception& e) {
      LogCallbackException(&e, c);
    } catch (...) {
      LogCallbackException(nullptr, c);
    }
  }
  --callbackDepth;
  --passDepth_;
  list.Compact();
}

void World::RunStart() {
  // Components woken during a Start get theirs in the same pass.
  while (!startQueue_.empty()) {
    // Swapping leaves an empty queue, which collects components enabled during this round for the
    // next turn of the loop.
    startScratch_.swap(startQueue_);
    // Bury cleans startQueue_ but not the scratch list, so it must not free anything during the
    // walk.
    ++passDepth_;
    for (Component* c : startScratch_) {
      if (c->destroyed_) continue;
      // Cleared before the checks below, so a component that was switched off before its Start can
      // queue again when enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->enabledCalled_) continue;
      c->started_ = true;
      if (c->GetType().callbackMask() & kCbStart) Guarded(c, [c] { c->Start(); });
      // Start may have disabled the component. If it was disabled and enabled again, it is already
      // listed, and adding it twice does no harm.
      if (c->enabledCalled_ && !c->destroyed_) AddToFrameLists(c);
    }
    --passDepth_;
    startScratch_.clear();
  }
}

namespace {
// Whether the object should be active in the hierarchy: by its own flag and its parent's state.
bool ActiveUnderParent(const GameObject* g) {
  const Transform* parent = g->transform()->parent();
  // Uses the parent's stored state and not the whole chain, so parents must be updated before
  // their children.
  return g->activeSelf() && (parent == nullptr || parent->gameObject()->activeInHierarchy());
}
}  // namespace

// Stops at an object whose state does not change, since nothing below it can change either: a
// child switched off by its own flag stays off when its parent is activated.
void World::MarkActivation(GameObject* g, std::vector<GameObject*>& changed) {
  bool now = ActiveUnderParent(g);
  if (now == g->activeInHierarchy_) return;
  g->activeInHierarchy_ = now;
  changed.push_back(g);
  for (Transform* t : g->transform_->children_) MarkActivation(t->gameObject(), changed);
}

// Lends out one list per nesting level, because a callback may activate another tree while the
// outer one is being walked. Outer lists stay in use as the pool grows, so treeScratch_ must be a
// container whose elements do not move when one is added at the end.
class World::TreeScratch {
 public:
  explicit TreeScratch(World& w) : world_(w) {
    if (w.treeScratchDepth_ == w.treeScratch_.size()) w.treeScratch_.emplace_back();
    list_ = &w.treeScratch_[w.treeScratchDepth_++];
    list_->clear();
  }
  ~TreeScratch() {
    list_->clear();
    --world_.treeScratchDepth_;
  }
  TreeScratch(const TreeScratch&) = delete;
  TreeScratch& operator=(const TreeScratch&) = delete;
  std::vector<GameObject*>& list() { return *list_; }

 private:
  World& world_;
  std::vector<GameObject*>* list_;
};

void World::ActivateTree(GameObject* go) {
  TreeScratch scratch(*this);
  std::vector<GameObject*>& tree = scratch.list();
  // Mark the whole subtree first, so that callbacks see their children active already.
  MarkActivation(go, tree);
  for (GameObject* g : tree) {
    // The size is read each time round, because a callback may add components to this object.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i];
      // A callback may have switched the object off again; the rest of its components must then
      // stay asleep.
      if (!g->activeInHierarchy_) break;
      Wake(c);
      EnableIfReady(c);
    }
  }
}

void World::DeactivateTree(GameObject* go) {
  TreeScratch scratch(*this);
  std::vector<GameObject*>& tree = scratch.list();
  MarkActivation(go, tree);
  for (GameObject* g : tree) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i];
      // Routines end before OnDisable is called. Pending invokes are not cancelled here;
      // DestroyNow does that.
      if (auto* b = dynamic_cast<Behaviour*>(c)) routines_->StopAll(b);
      DisableIfEnabled(c);
    }
  }
}

// Compares with the stored state, so switching on a child of an inactive parent does nothing until
// the parent is activated.
void World::OnActivationChanged(GameObject* go) {
  bool now = ActiveUnderParent(go);
  if (now && !go->activeInHierarchy_)
    ActivateTree(go);
  else if (!now && go->activeInHierarchy_)
    DeactivateTree(go);
}

// Routines are not stopped here, unlike in DeactivateTree: switching a behaviour off only takes it
// off the frame lists and calls OnDisable.
void World::OnBehaviourEnabledChanged(Behaviour* b) {
  if (b->enabled())
    EnableIfReady(b);
  else
    DisableIfEnabled(b);
}

// ---- Frame loop ----

void World::SetFrameLoop(FrameLoop loop) {
  // A loop swapped from inside a step takes effect with the next frame: the running one
  // must stay intact until the frame ends.
  if (frameDepth_ > 0)
    pendingLoop_ = std::make_unique<FrameLoop>(std::move(loop));
  else
    loop_ = std::move(loop);
}

int World::AddStepHandler(std::string_view stepName, std::function<void()> handler) {
  int id = nextHandlerId_++;
  handlers_.push_back(std::make_shared<Handler>(Handler{id, std::string(stepName), std::move(handler)}));
  return id;
}

void World::RemoveStepHandler(int id) {
  // Cleared, not erased: a step may be walking the list right now.
  for (auto& h : handlers_) {
    // The emptied entry stays in the list and RunStep skips it.
    if (h->id == id) h->fn = nullptr;
  }
}

void World::RunStep(std::string_view stepName) {
  // Engine work comes first, so handlers see its results within the same step.
  RunEngineStep(EngineStepOf(stepName));
  // Index loop: a handler may register another.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i]->fn && handlers_[i]->step == stepName) {
      try {
        std::shared_ptr<Handler> h = handlers_[i];  // kept alive if the list grows meanwhile
        h->fn();
      } catch (const std::exception& e) {
        LogCallbackException(&e, nullptr);
      }
    }
  }
}

void World::RunEngineStep(int step) {
  switch (step) {
    case kStepUpdateTime: {
      // A rate of 50 gives 0.02 seconds; rates below 1 count as 1, which rules out a division by
      // zero.
      double frame = 1.0 / std::max(1.0f, time_.simulatedFrameRate);
      if (time_.mode == TimeMode::RealTime) {
        double now = WallSeconds();
        // The first real-time frame has no earlier reading, marked by a negative value, and uses
        // the simulated length instead.
        if (time_.lastWallClock >= 0.0) frame = now - time_.lastWallClock;
        time_.lastWallClock = now;
      }
      time_.Advance(frame);
      break;
    }
    case kStepStart: RunStart(); break;
    case kStepFixedUpdate: RunList(fixedUpdate_); break;
    case kStepFixedRoutines: routines_->ResumeFixed(); break;
    case kStepUpdate: RunList(update_); break;
    case kStepDynamicRoutines: routines_->ResumeDynamic(); break;
    case kStepInvokes: routines_->RunInvokes(); break;
    case kStepLateUpdate: RunList(lateUpdate_); break;
    case kStepEndOfFrame: routines_->ResumeEndOfFrame(); break;
    case kStepDestroy: DestroyPending(); break;
    default: break;
  }
}

// An exception ends only the step that threw it; the remaining steps of the stage still run.
void World::RunStage(const FrameStage& stage) {
  for (const FrameStep& step : stage.steps) {
    if (!step.run) continue;
    try {
      step.run();
    } catch (const std::exception& e) {
      LogCallbackException(&e, nullptr);
    } catch (...) {
      LogCallbackException(nullptr, nullptr);
    }
  }
}

void World::RunFrame() {
  ++frameDepth_;
  // Starts at zero and is read by the fixed stage below, so a step of an earlier stage has to
  // raise it before any fixed step can run.
  time_.fixedStepsDue = 0;
  fixedStepsRun_ = 0;
  for (const FrameStage& stage : loop_.stages()) {
    if (stage.kind == StageKind::FixedUpdate) {
      // The whole stage repeats for each step due: with 3 due and a fixed delta of 0.02, fixedTime
      // grows by 0.06.
      for (int i = 0; i < time_.fixedStepsDue; ++i) {
        time_.inFixedStep = true;
        time_.fixedTime += time_.fixedDeltaTime;
        ++fixedStepsRun_;
        RunStage(stage);
        time_.inFixedStep = false;
      }
    } else {
      RunStage(stage);
    }
  }
  // Without a physics stage the physics clock still follows game time, so that no burst of
  // steps is due when one returns.
  if (fixedStepsRun_ < time_.fixedStepsDue)
    time_.fixedTime += time_.fixedDeltaTime * (time_.fixedStepsDue - fixedStepsRun_);
  --frameDepth_;
  // The stages are no longer being walked, so a loop set during the frame can now replace the old
  // one.
  if (pendingLoop_) {
    loop_ = std::move(*pendingLoop_);
    pendingLoop_.reset();
  }
  // Frees what DestroyNow released during the frame and had to leave in memory.
  Bury();
}

void World::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

// ---- Quit ----

void World::Quit() {
  // Set before the callbacks, so a hook or handler that calls Quit again returns at once.
  if (quitting_) return;
  quitting_ = true;
  for (auto& h : QuitHooks()) h.fn();
  for (size_t i = 0; i < order_.size(); ++i) {
    auto* c = dynamic_cast<Component*>(order_[i]);
    // Unlike the per-frame calls, this one also reaches disabled components, as long as they are
    // awake and their object is active.
    if (c == nullptr || c->destroyed_ || !c->awoken_ || !c->gameObject_->activeInHierarchy_) continue;
    if (c->GetType().callbackMask() & kCbOnApplicationQuit) Guarded(c, [c] { c->OnApplicationQuit(); });
  }
  // Roots first (their trees go with them), then whatever is left (assets).
  for (size_t i = 0; i < order_.size(); ++i) {
    auto* go = dynamic_cast<GameObject*>(order_[i]);
    if (go != nullptr && !go->destroyed_ && go->transform_->parent_ == nullptr) DestroyNow(go);
  }
  for (size_t i = 0; i < order_.size(); ++i) {
    // Components are passed over because they are released with their game object.
    if (order_[i] != nullptr && !order_[i]->destroyed_ && dynamic_cast<Component*>(order_[i]) == nullptr)
      DestroyNow(order_[i]);
  }
  // Comes after the destroy callbacks, so that it also covers routines they started.
  routines_->Clear();
  Bury();
}

}  // namespace engine
