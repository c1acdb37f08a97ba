/*
 * Checks the sharing of asset releases and the expense declared for a collection. The tests change
 * sound loading and the collection count directly, then step frames or call Check by hand to let
 * the manager notice. The release state is static, so the tests depend on starting from a cleared
 * manager.
 */
#include "game/core/scenes/gc_manager.h"

#include <gtest/gtest.h>

#include "engine/scene/gc.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "platform/audio_middleware/sound_loading.h"

namespace game {
namespace {

class GCManagerTest : public scene_flow_test::SceneFlowTest {
 protected:
  void TearDown() override {
    // A sound load left open would make UnloadUnusedAssets return nothing in a later test.
    platform::audio_middleware::SoundLoading::Reset();
    SceneFlowTest::TearDown();
  }
};

TEST_F(GCManagerTest, CallersAskingWhileAReleaseRunsShareItAndNoneStartsWhileSoundsLoad) {
  platform::audio_middleware::SoundLoading::BeginLoad();
  EXPECT_EQ(GCManager::UnloadUnusedAssets(), nullptr);
  EXPECT_FALSE(GCManager::IsUnloadingAssets());
  platform::audio_middleware::SoundLoading::EndLoad();

  auto first = GCManager::UnloadUnusedAssets();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GCManager::UnloadUnusedAssets(), first);
  EXPECT_TRUE(GCManager::IsUnloadingAssets());
  // Registers Check, which drops the finished release during the steps below; IsUnloadingAssets
  // alone would turn false without it.
  GCManager::instance().Initialize();
  StepFrames(2);
  EXPECT_FALSE(GCManager::IsUnloadingAssets());
  EXPECT_EQ(GCManager::unloadAssetOp, nullptr) << "the check forgets a finished release";
  EXPECT_NE(GCManager::UnloadUnusedAssets(), first);
}

TEST_F(GCManagerTest, ACollectionIsSeenByTheNextCheckAsAnExpenseOfTen) {
  GCManager::instance().Initialize();
  StepFrames(3);
  EXPECT_FLOAT_EQ(ExpensiveOperationManager::TotalExpense(), 0.0f);
  GCManager::GCNow();
  EXPECT_EQ(GCManager::ForcedCollections(), 1);
  // Called by hand so that the expense is read in the frame that declares it.
  GCManager::instance().Check();
  EXPECT_FLOAT_EQ(ExpensiveOperationManager::TotalExpense(), GCManager::kCollectionExpense);
  StepFrames(4);
  EXPECT_FLOAT_EQ(ExpensiveOperationManager::TotalExpense(), 0.0f) << "a single-frame expense";

  engine::GC::Collect(0);  // a collection the game did not force counts as well
  // The frame checks twice, but the first check stores the new count, so the total is 10 and not
  // 20.
  StepFrame();
  EXPECT_FLOAT_EQ(ExpensiveOperationManager::TotalExpense(), GCManager::kCollectionExpense);
}

}  // namespace
}  // namespace game
