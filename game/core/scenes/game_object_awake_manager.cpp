/*
 * Works off three queues of deferred scene work from one updater callback. Adding to a queue
 * registers OnUpdate if needed and restarts the wait count. OnUpdate works out the ticks left for
 * the frame and offers them to teardown first, to resumable steps second and to root activation
 * last, so a later kind gets its turn only when the earlier ones have nothing queued. Work sets
 * waitFrameCount to space out the passes, and once that runs out with all queues empty,
 * FinishedCheck removes the callback and the declared expense.
 */
#include "game/core/scenes/game_object_awake_manager.h"

#include "engine/object/world.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/scene_unloader.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/updater/perf_watch/perf_watch.h"

namespace game {

namespace {
std::unique_ptr<GameObjectAwakeManager>& Instance() {
  static std::unique_ptr<GameObjectAwakeManager> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] { GameObjectAwakeManager::ResetForTests(); });

// These are compared with the ticks left for the frame, at 10000 ticks to the millisecond. A
// budget of -25000 brings a new wait of two frames, 4000 skips only this frame, 7000 runs ordinary
// work but no expensive root, and 15000 also lets an expensive root go first.
constexpr int64_t kOverBudgetTicks = -20000;
constexpr int64_t kMinimumBudgetTicks = 5000;
constexpr int64_t kExpensiveBudgetTicks = 10000;
constexpr const char* kExpensiveTag = "Expensive";
}  // namespace

GameObjectAwakeManager::GameObjectAwakeManager() { freeAwakenSteps.reserve(32); }

GameObjectAwakeManager::~GameObjectAwakeManager() = default;

GameObjectAwakeManager& GameObjectAwakeManager::instance() {
  auto& i = Instance();
  if (!i) i = std::make_unique<GameObjectAwakeManager>();
  return *i;
}

void GameObjectAwakeManager::ResetForTests() { Instance().reset(); }

bool GameObjectAwakeManager::HasObjects() {
  const auto& m = instance();
  return !m.objectsToAwake.empty() || m.waitFrameCount > 0 || !m.objectsToUnload.empty();
}

bool GameObjectAwakeManager::HasMultipleObjects() {
  const auto& m = instance();
  return m.objectsToAwake.size() + m.objectsToUnload.size() > 1;
}

bool GameObjectAwakeManager::waitFrame() { return instance().waitFrameCount > 0; }

void GameObjectAwakeManager::EnsureRegistered() {
  // Without an updater the queued work stays where it is, and the next addition tries to register
  // again.
  if (!updateHandle.IsValid()) {
    Updater* updater = Updater::instance();
    if (updater != nullptr) {
      updateHandle = updater->AddUpdate([this] { OnUpdate(); });
      ExpensiveOperationManager::AddExpensiveOperation(this, kExpense);
    }
  }
  // Happens on each addition, even when already registered, so the wait starts over with every new
  // entry.
  waitFrameCount = defaultWaitFrameCount;
}

void GameObjectAwakeManager::AddRoots(const std::vector<engine::Ref<engine::GameObject>>& newRoots) {
  objectsToAwake.push_back(newRoots);
  EnsureRegistered();
}

void GameObjectAwakeManager::AddUnloadRoots(SceneUnloader* unloader) {
  if (unloader == nullptr) return;
  UnloadEntry entry;
  entry.unloader = unloader;
  entry.roots = unloader->Objects();
  entry.buildIndex = unloader->myBuildIndex;
  entry.pooledPrefabsUnloaded = unloader->pooledPrefabsUnloaded;
  objectsToUnload.push_back(std::move(entry));
  EnsureRegistered();
}

void GameObjectAwakeManager::AddAwakenStep(IAwakenStep* step, engine::Object* safetyObject, void* contextObject) {
  AwakenStepData* data;
  // records_ owns the records, while the queue and the free list pass raw pointers around, so
  // allocation stops once the pool covers the largest number queued at a time. A reused record may
  // hold old values, which is why all four fields are written.
  if (!freeAwakenSteps.empty()) {
    data = freeAwakenSteps.back();
    freeAwakenSteps.pop_back();
  } else {
    records_.push_back(std::make_unique<AwakenStepData>());
    data = records_.back().get();
  }
  data->step = step;
  data->safetyObject = safetyObject;
  // Tells a step queued without a safety object from one whose object has been destroyed since, as
  // both give null later.
  data->hasSafetyObject = safetyObject != nullptr;
  data->contextObject = contextObject;
  awakenSteps.push_back(data);
  EnsureRegistered();
}

void GameObjectAwakeManager::FinishedCheck() {
  if (!objectsToAwake.empty() || !awakenSteps.empty() || !objectsToUnload.empty()) return;
  if (updateHandle.IsValid()) {
    if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle);
    updateHandle.Invalidate();
    ExpensiveOperationManager::RemoveExpensiveOperation(this);
  }
}

void GameObjectAwakeManager::OnUpdate() {
  if (waitFrameCount > 0) {
    --waitFrameCount;
    // Checking only when the count reaches zero keeps the registration and the expense alive
    // through the wait frames. If work is left, it starts in the next frame.
    if (waitFrameCount == 0) FinishedCheck();
    return;
  }
  const bool loadingScreenShowing = LoadingScreen::IsShowing();
  // The total includes this manager's own expense of 2, so other operations may add up to 1 before
  // work is held back.
  if (ExpensiveOperationManager::TotalExpense() > 3.0f && !loadingScreenShowing) return;

  // The two latest preloading times are charged to the frame: 15000 less 6000 and 5000 leaves
  // 4000, too little to run, while a showing loading screen lifts that to 19000.
  int64_t budget = maxFrameTicks - PerfWatch::LastPreloadingTicks() - PerfWatch::PrevPreloadingTicks();
  if (loadingScreenShowing) budget += maxFrameTicks;
  if (budget < kOverBudgetTicks) {
    waitFrameCount = defaultWaitFrameCount;
    return;
  }
  if (budget < kMinimumBudgetTicks) return;
  const bool expensiveMustWait = budget < kExpensiveBudgetTicks;
  stopwatch.Restart();

  if (!RunTeardown(budget) && !RunSteps(budget)) RunActivations(budget, expensiveMustWait);
  totalWorkTicks += stopwatch.ElapsedTicks();

  if (objectsToAwake.empty() && waitFrameCount <= 0) FinishedCheck();
}

bool GameObjectAwakeManager::RunTeardown(int64_t budget) {
  while (!objectsToUnload.empty()) {
    UnloadEntry& head = objectsToUnload.front();
    if (!head.pooledPrefabsUnloaded) {
      // An unfinished batch is repeated within the pass until the budget is used up, then goes on
      // in the next frame without a wait.
      head.pooledPrefabsUnloaded = unloadBatch ? unloadBatch(head.buildIndex) : true;
      if (SceneUnloader* u = head.unloader.Get()) u->pooledPrefabsUnloaded = head.pooledPrefabsUnloaded;
      if (stopwatch.ElapsedTicks() > budget) return true;
      continue;
    }
    const int32_t count = static_cast<int32_t>(head.roots.size());
    while (nextUnloadIndex < count && head.roots[nextUnloadIndex].Get() == nullptr) ++nextUnloadIndex;
    if (nextUnloadIndex < count) {
      engine::GameObject* root = head.roots[nextUnloadIndex].Get();
      root->SetActive(false);
      engine::Object::Destroy(root);
      ++nextUnloadIndex;
      waitFrameCount = defaultWaitFrameCount;
      return true;
    }
    // The entry is moved out and the queue and index advanced before the finishing calls, so a
    // teardown queued by them finds the state consistent.
    UnloadEntry done = std::move(head);
    objectsToUnload.pop_front();
    nextUnloadIndex = 0;
    waitFrameCount = sceneUnloadWaitFrameCount;
    // The unloader usually sits on one of the roots it has just destroyed; the scene is
    // unloaded by its build index either way.
    if (SceneUnloader* u = done.unloader.Get()) {
      u->FinishUnload();
    } else if (DkSceneManager* manager = DkSceneManager::instance()) {
      manager->FinishUnloadSceneIndex(done.buildIndex);
    }
    return true;
  }
  return false;
}

bool GameObjectAwakeManager::RunSteps(int64_t budget) {
  while (!awakenSteps.empty()) {
    AwakenStepData* data = awakenSteps.front();
    awakenSteps.pop_front();
    // The record is back in the pool before the step runs, and a step that queues another would
    // get this very record. Step and context are therefore copied out and the record cleared
    // before the call.
    freeAwakenSteps.push_back(data);
    // A dropped step ends the pass but sets no wait, so the next step has its turn in the
    // following frame.
    if (data->hasSafetyObject && data->safetyObject.Get() == nullptr) {
      data->safetyObject.Reset();
      return true;
    }
    IAwakenStep* step = data->step;
    void* context = data->contextObject;
    data->safetyObject.Reset();
    data->hasSafetyObject = false;
    data->step = nullptr;
    const bool more = step->Step(context);
    waitFrameCount = defaultWaitFrameCount;
    if (!more || stopwatch.ElapsedTicks() > budget) return true;
  }
  return false;
}

void GameObjectAwakeManager::RunActivations(int64_t budget, bool expensiveMustWait) {
  while (!objectsToAwake.empty()) {
    auto& list = objectsToAwake.front();
    const int32_t count = static_cast<int32_t>(list.size());
    while (nextIndex < count && list[nextIndex].Get() == nullptr) ++nextIndex;
    // Reached by an empty list as well as by one whose remaining roots have all been destroyed.
    if (nextIndex >= count) {
      objectsToAwake.pop_front();
      nextIndex = 0;
      waitFrameCount = defaultWaitFrameCount;
      if (stopwatch.ElapsedTicks() > budget) return;
      continue;
    }
    engine::GameObject* root = list[nextIndex].Get();
    const bool expensive = root->CompareTag(kExpensiveTag);
    if (expensive && expensiveMustWait) {
      waitFrameCount = defaultWaitFrameCount;
      return;
    }
    root->SetActive(true);
    ++rootsActivated;
    ++nextIndex;
    if (nextIndex >= count) {
      objectsToAwake.pop_front();
      nextIndex = 0;
    }
    waitFrameCount = defaultWaitFrameCount;
    if (expensive) return;
    // After a cheap root no expensive one may follow in this pass, so an expensive root is only
    // ever the first activation of its frame. A list of cheap, expensive, cheap takes three
    // passes.
    expensiveMustWait = true;
    if (stopwatch.ElapsedTicks() > budget) return;
  }
}

void GameObjectAwakener::Start() { GameObjectAwakeManager::instance().AddRoots(roots); }

}  // namespace game
