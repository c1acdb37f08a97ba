// Play never creates pooled objects: once the pools are built and each scene's tracking list
// exists, taking, stealing, returning, return timers, getters and batched scene returns reuse
// what is there and allocate nothing.
#include <gtest/gtest.h>

#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/core/pools/pool_test_support.h"
#include "game/core/timers/timer_manager.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

using aerie::testing::AllocationsDuring;

class PoolAllocationTest : public pool_test::PoolTest {};

TEST_F(PoolAllocationTest, SteadyPoolUseAllocatesNothing) {
  PooledPrefab* spark = Template("Spark");
  PooledPrefab* critter = Template("Critter");
  PrefabPools* pools = MakePools({Entry(spark, 6), Entry(critter, 2)});
  auto* getterObject = MakeObject("getter", spot->gameObject());
  auto* getter = getterObject->AddComponent<GetPooledPrefabBase>();
  getter->prefab = spark;
  getter->spawnOnce = false;

  auto round = [&] {
    getter->Execute();
    for (int i = 0; i < 7; ++i) pools->GetInstance(spark, i % 2 == 0 ? spot : far, true, false);
    pools->GetInstance(critter, far, false, true)->SetReturnTimer(0.0f);  // fires in the pass below
    pools->GetInstance(critter, spot, false, false);
    while (!pools->UnloadBatch(level->buildIndex())) {
    }
    while (!pools->UnloadBatch(other->buildIndex())) {
    }
    getter->ReturnToPool();
    TimerManager::OnUpdate();
  };
  for (int i = 0; i < 5; ++i) round();
  // Under inactive parents taken instances stay asleep, so the engine's own activation work
  // (which allocates) stays out of the count.
  spot->gameObject()->SetActive(false);
  far->gameObject()->SetActive(false);
  for (int i = 0; i < 5; ++i) round();  // lists, timer records and callback lists reach their size
  const size_t objects = engine::Object::FindObjectsOfType<engine::Object>(true).size();
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 100; ++i) round();
            }),
            0);
  EXPECT_EQ(engine::Object::FindObjectsOfType<engine::Object>(true).size(), objects) << "no object was created";
}

}  // namespace
}  // namespace game
