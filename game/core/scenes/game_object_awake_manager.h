#pragma once
// Budgeted scene activation and staged teardown. Scene content is authored inactive; when a
// scene has loaded, its root objects are switched on one after another under a budget of
// 1.5 ms a frame (3 ms while the loading screen hides the world), with two frames without work
// after each piece of work. The same budget serves the staged teardown of scenes that carry a
// SceneUnloader (pooled instances back to their pools in batches, then one root destroyed per
// step) and small resumable steps queued by other components.
//
// All three run from one entry on the dispatcher's update list that exists only while there
// is work; while it exists the manager declares a long-running frame expense of 2.
//
// The activation queue and the teardown queue each keep their own position, so a teardown
// queued while a root list is part-way activated starts at its own first root, and the root
// list goes on where it stopped.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/stopwatch.h"
#include "engine/object/game_object.h"
#include "game/core/scenes/i_awaken_step.h"
#include "game/core/scenes/ring_queue.h"
#include "game/core/updater/updater.h"

namespace game {

class SceneUnloader;

class GameObjectAwakeManager {
 public:
  struct AwakenStepData {
    IAwakenStep* step = nullptr;
    engine::Ref<engine::Object> safetyObject;
    bool hasSafetyObject = false;
    void* contextObject = nullptr;
  };

  // A queued teardown: what it needs even once the unloader's own object has been destroyed
  // by the teardown itself.
  struct UnloadEntry {
    engine::Ref<SceneUnloader> unloader;
    std::vector<engine::Ref<engine::GameObject>> roots;
    int buildIndex = -1;
    bool pooledPrefabsUnloaded = false;
  };

  GameObjectAwakeManager();
  ~GameObjectAwakeManager();

  static GameObjectAwakeManager& instance();
  static void ResetForTests();

  static bool HasObjects();
  static bool HasMultipleObjects();
  static bool waitFrame();

  void AddRoots(const std::vector<engine::Ref<engine::GameObject>>& newRoots);
  void AddUnloadRoots(SceneUnloader* newUnloadRoots);
  void AddAwakenStep(IAwakenStep* step, engine::Object* safetyObject, void* contextObject);

  // The dispatcher entry.
  void OnUpdate();

  // Returns a batch of the pooled instances of the scene with this build index to their pools;
  // true when all are back. Installed by the object pools; without it a scene has none.
  static inline std::function<bool(int buildIndex)> unloadBatch;

  static constexpr float kExpense = 2.0f;

  RingQueue<std::vector<engine::Ref<engine::GameObject>>> objectsToAwake{8};
  RingQueue<UnloadEntry> objectsToUnload{8};
  RingQueue<AwakenStepData*> awakenSteps{32};
  std::vector<AwakenStepData*> freeAwakenSteps;
  // Position in the root list at the head of the activation queue.
  int32_t nextIndex = 0;
  // Position in the root list of the teardown at the head of its queue.
  int32_t nextUnloadIndex = 0;
  Updater::UpdateHandle updateHandle;
  int32_t waitFrameCount = 0;
  int32_t defaultWaitFrameCount = 2;
  int32_t sceneUnloadWaitFrameCount = 8;
  int64_t maxFrameTicks = 15000;
  engine::Stopwatch stopwatch;

  // Ticks spent in the entry's work so far (the app reports it).
  int64_t totalWorkTicks = 0;
  int32_t rootsActivated = 0;

 private:
  void EnsureRegistered();
  void FinishedCheck();
  // Each returns true when the frame's work ends.
  bool RunTeardown(int64_t budget);
  bool RunSteps(int64_t budget);
  void RunActivations(int64_t budget, bool expensiveMustWait);

  std::vector<std::unique_ptr<AwakenStepData>> records_;
};

// Hands a scene's root objects, in activation order, to the activation budget when it first
// runs.
class GameObjectAwakener : public engine::Behaviour {
  AERIE_COMPONENT(GameObjectAwakener, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GameObjectAwakener>& t) { t.Field("roots", &GameObjectAwakener::roots); }

  std::vector<engine::Ref<engine::GameObject>> roots;

 protected:
  void Start() override;
};

}  // namespace game
