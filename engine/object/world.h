#pragma once
// World: one running engine instance. It owns every object, keeps the per-callback component
// lists, runs the installed frame loop, keeps time and the routines. There is one current
// World; `World::Reset()` replaces it by a fresh one (tests do this before each test), and
// runs every registered reset hook so that static services start clean too.
//
// A frame (`RunFrame`) runs the installed loop's stages in order; a stage of kind
// FixedUpdate runs once per physics step due. Engine modules attach their own work to the
// named steps of the default loop with `AddStepHandler`.
//
// Quitting (`Quit`): the quit hooks, OnApplicationQuit on every woken component of an active
// object, then every object is destroyed with its disable and destroy callbacks, so that
// threads owned by components end.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/frame_loop.h"
#include "engine/loop/time.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {

class RoutineRunner;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world (created on first use).
  static World& Current();
  // Destroys the current world without callbacks, runs the reset hooks and makes a new one.
  static void Reset();
  // A process-wide hook run by every Reset, in registration order (static services register
  // theirs once, typically from a static initialiser). Returns the hook's id.
  static int AddResetHook(std::function<void()> hook);
  static void RemoveResetHook(int id);
  // A process-wide hook run by every Quit before anything else, in registration order (a
  // static service that owns a thread waits for its work there).
  static int AddQuitHook(std::function<void()> hook);
  static void RemoveQuitHook(int id);

  // The frame loop.
  const FrameLoop& frameLoop() const { return loop_; }
  void SetFrameLoop(FrameLoop loop);
  // Runs one frame of the installed loop.
  void RunFrame();
  void RunFrames(int count);
  // Handlers run, in registration order, by every step with this exact name in the installed
  // loop. Returns an id for RemoveStepHandler.
  int AddStepHandler(std::string_view stepName, std::function<void()> handler);
  void RemoveStepHandler(int id);
  // The default loop's engine steps call this; so can a custom step.
  void RunStep(std::string_view stepName);

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  RoutineRunner& routines() { return *routines_; }

  // Scenes: the scene new objects go into, and the hook run by Object::DontDestroyOnLoad.
  Scene* activeScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene) { activeScene_ = scene; }
  void SetDontDestroyOnLoadHook(std::function<void(GameObject*)> hook) { keepHook_ = std::move(hook); }

  // Every live object in creation order (destroyed ones are skipped).
  template <typename F>
  void ForEachObject(F&& f) const {
    for (Object* o : order_) {
      if (o != nullptr && !o->destroyed_) f(o);
    }
  }
  size_t objectCount() const { return liveCount_; }
  Object* FindByInstanceId(int32_t id) const;

  // OnApplicationQuit everywhere, then every object destroyed (see above).
  void Quit();
  bool isQuitting() const { return quitting_; }

  // Runs deferred destroys now (the "DestroyPendingObjects" step).
  void DestroyPending();

  // Internal: used by Object, GameObject, Component and Behaviour.
  void Register(Object* o);
  void RequestDestroy(Object* o, float delay);
  void DestroyNow(Object* o);
  void OnComponentAdded(Component* c);
  void OnActivationChanged(GameObject* go);
  void OnBehaviourEnabledChanged(Behaviour* b);
  void KeepAcrossLoads(GameObject* go);
  bool SlotHolds(uint32_t slot, int32_t id) const {
    return slot < slots_.size() && slots_[slot].id == id && slots_[slot].obj != nullptr;
  }
  // Calls `f` on the component, logging an exception with the component as context.
  template <typename F>
  static void Guarded(Component* c, F&& f);
  static void LogCallbackException(const std::exception* e, const Object* context);
  // Callbacks running now (objects are deleted only when none is).
  inline static int callbackDepth = 0;

 private:
  struct Slot {
    Object* obj = nullptr;
    int32_t id = 0;
  };
  // One list per per-frame callback, in creation order. Removal only clears the
  // component's run bit; the list drops it when compacted, after the pass.
  struct FrameList {
    uint8_t bit = 0;
    std::vector<Component*> items;
    std::vector<Component*> added;   // joined, in creation order, after the pass
    std::vector<Component*> merged;  // the merge's buffer, kept so that a join allocates nothing
    bool dirty = false;
    void Add(Component* c);
    void Remove(Component* c);
    void Compact();
  };
  void Wake(Component* c);           // Awake once, if the game object is active
  void EnableIfReady(Component* c);  // OnEnable when enabled and active
  void DisableIfEnabled(Component* c);
  // Brings activeInHierarchy of go and its subtree up to date with their own flags and
  // their parents'; lists the objects whose value changed, parents first.
  void MarkActivation(GameObject* go, std::vector<GameObject*>& changed);
  void ActivateTree(GameObject* go);
  void DeactivateTree(GameObject* go);
  // The list one activation walk marks, kept between walks so that switching an object on and
  // off allocates nothing once warm. One list per nesting level: a callback of one walk may
  // switch another tree. A deque, so growing it leaves the outer walks' lists in place.
  class TreeScratch;
  std::deque<std::vector<GameObject*>> treeScratch_;
  size_t treeScratchDepth_ = 0;
  void RunStart();
  void RunList(FrameList& list);
  void AddToFrameLists(Component* c);
  void RemoveFromFrameLists(Component* c);
  void CollectTree(GameObject* go, std::vector<GameObject*>& out);
  void Release(Object* o);
  // Deletes released objects once nothing can be running on them.
  void Bury();
  void RunStage(const FrameStage& stage);
  void RunEngineStep(int step);

  FrameLoop loop_;
  TimeState time_;
  std::unique_ptr<RoutineRunner> routines_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Object*> order_;  // creation order; null once released
  size_t liveCount_ = 0;
  size_t releasedInOrder_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<Component*> startScratch_;
  FrameList fixedUpdate_, update_, lateUpdate_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<Object*> graveyard_;
  int frameDepth_ = 0;
  int passDepth_ = 0;
  std::unique_ptr<FrameLoop> pendingLoop_;
  int fixedStepsRun_ = 0;
  struct Handler {
    int id;
    std::string step;
    std::function<void()> fn;
  };
  std::vector<std::shared_ptr<Handler>> handlers_;
  int nextHandlerId_ = 1;
  Scene* activeScene_ = nullptr;
  std::function<void(GameObject*)> keepHook_;
  bool quitting_ = false;
  bool tearingDown_ = false;
};

template <typename F>
void World::Guarded(Component* c, F&& f) {
  ++callbackDepth;
  try {
    f();
  } catch (const std::exception& e) {
    LogCallbackException(&e, c);
  } catch (...) {
    LogCallbackException(nullptr, c);
  }
  --callbackDepth;
}

}  // namespace engine
