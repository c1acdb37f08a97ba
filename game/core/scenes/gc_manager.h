#pragma once
// The single place through which the game forces garbage collections and releases assets that
// nothing references any more. Every collection it sees (forced here or elsewhere) is declared
// as a single-frame expense of 10, so that budgeted work steps aside in that frame.

#include <cstdint>

#include "engine/scene/async_operation.h"
#include "game/core/updater/updater.h"

namespace game {

class GCManager {
 public:
  static GCManager& instance();
  static void ResetForTests();

  // Records the current young-generation count and registers the check on the update and
  // pre-late lists, so that it runs twice a frame. Effective once.
  void Initialize();

  // The running release of unreferenced assets, a new one, or nothing while the audio
  // middleware still loads sounds (the caller tries again later).
  static engine::AsyncOperationPtr UnloadUnusedAssets();
  static bool IsUnloadingAssets();

  // Forces a full collection at once.
  static void GCNow();
  // Full collections forced since the start (or the last reset).
  static int32_t ForcedCollections();

  // One check: a changed collection count is declared as an expense; a finished release is
  // forgotten.
  void Check();

  static constexpr float kCollectionExpense = 10.0f;

  int32_t collectionCount = 0;
  static inline engine::AsyncOperationPtr unloadAssetOp;
  Updater::UpdateHandle updateHandle;
  Updater::UpdateHandle preLateHandle;

 private:
  int32_t forced_ = 0;
};

}  // namespace game
