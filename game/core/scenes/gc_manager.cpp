/*
 * Watches the engine's collection count and hands out one shared release of unused assets. Check
 * compares the count with the one it stored last, reports a change as an expense and drops a
 * finished release. Until Check has seen the release done, callers keep getting that same
 * operation, so Initialize has to run for a later request to start a new one.
 */
#include "game/core/scenes/gc_manager.h"

#include <memory>

#include "engine/object/world.h"
#include "engine/scene/gc.h"
#include "engine/scene/resources.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "platform/audio_middleware/sound_loading.h"

namespace game {

namespace {
std::unique_ptr<GCManager>& Instance() {
  static std::unique_ptr<GCManager> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] { GCManager::ResetForTests(); });
}  // namespace

GCManager& GCManager::instance() {
  auto& i = Instance();
  if (!i) i = std::make_unique<GCManager>();
  return *i;
}

// The release sits in a static member, so destroying the instance alone would leave it behind.
void GCManager::ResetForTests() {
  Instance().reset();
  unloadAssetOp.reset();
}

void GCManager::Initialize() {
  collectionCount = engine::GC::CollectionCount(0);
  Updater* updater = Updater::instance();
  // A valid handle means the checks are already registered; a second call just takes the current
  // count as the new baseline.
  if (updater == nullptr || updateHandle.IsValid()) return;
  updateHandle = updater->AddUpdate([this] { Check(); });
  preLateHandle = updater->AddPreLateUpdate([this] { Check(); });
}

void GCManager::Check() {
  const int32_t count = engine::GC::CollectionCount(0);
  // Collections between two checks count once: a count going from 4 to 6 declares 10, not 20.
  if (count != collectionCount) ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, kCollectionExpense);
  collectionCount = count;
  if (unloadAssetOp && unloadAssetOp->isDone()) unloadAssetOp.reset();
}

engine::AsyncOperationPtr GCManager::UnloadUnusedAssets() {
  if (platform::audio_middleware::SoundLoading::IsAnySoundStillLoading()) return nullptr;
  if (unloadAssetOp) return unloadAssetOp;
  unloadAssetOp = engine::Resources::UnloadUnusedAssets();
  return unloadAssetOp;
}

bool GCManager::IsUnloadingAssets() { return unloadAssetOp && !unloadAssetOp->isDone(); }

void GCManager::GCNow() {
  ++instance().forced_;
  engine::GC::Collect();
}

int32_t GCManager::ForcedCollections() { return instance().forced_; }

}  // namespace game
