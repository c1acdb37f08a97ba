// The watchdog allocates nothing per frame: its ring and running sum update in place, and
// going into and out of overload and shadow panic reuses the registry's lists.
#include <gtest/gtest.h>

#include "engine/loop/stopwatch.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/updater/perf_watch/perf_watch.h"
#include "game/player/player_state/player_spawning.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

TEST(PerfWatchAllocation, FramesInAndOutOfOverloadAllocateNothing) {
  engine::World::Reset();
  engine::DeterministicTickSource ticks(0);
  engine::Stopwatch::SetSource(&ticks);
  PlayerSpawning::SetSpawnSucceededForTests(true);
  engine::GameObject::Create("PerfWatch")->AddComponent<PerfWatch>();
  auto frame = [&ticks](int f) {
    // Stretches of long frames and of fast ones, so that both states come and go.
    ticks.Advance((f / 150) % 2 == 0 ? 300000 : 100000);
    PerfWatch::OnPreUpdatePreloading();
    ticks.Advance(20000);
    PerfWatch::OnPostUpdatePreloading();
    PerfWatch::OnWaitForLastFrame();
    PerfWatch::OnAfterFrameStart();
    engine::World::Current().RunFrame();
  };
  for (int f = 0; f < 300; ++f) frame(f);

  int overloadFrames = 0;
  aerie::testing::AllocationCounter steady;
  for (int f = 300; f < 2100; ++f) {
    frame(f);
    if (ExpensiveOperationManager::ExpensiveCount() > 0) ++overloadFrames;
  }
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_GT(overloadFrames, 300);
  EXPECT_LT(overloadFrames, 1500);
  engine::Stopwatch::SetSource(nullptr);
  PlayerSpawning::SetSpawnSucceededForTests(false);
  engine::World::Reset();
}

}  // namespace
}  // namespace game
