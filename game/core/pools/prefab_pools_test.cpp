/*
 * Checks the pools through their public calls and the state they leave behind: building and
 * prewarming, taking, stealing, timed returns, animator parking and the return of a scene's
 * instances before it is torn down. Tests build pools on the fixture's scenes and read instances
 * by index, relying on takes going to the lowest free index. Callbacks that write to a log show
 * the order of events, and simulated time drives the timers.
 */
#include "game/core/pools/prefab_pools.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/pools/pool_test_support.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/scene_unloader.h"

namespace game {
namespace {

using pool_test::PoolTest;
using pool_test::WakeCounter;
using Log = std::vector<std::string>;

TEST_F(PoolTest, PoolsAreBuiltOnceFromTheAssetInItsOrder) {
  PooledPrefab* spark = Template("Spark");
  PooledPrefab* ember = Template("Ember");
  // The empty entry asks for two instances and gets none, yet holds index 1, so Ember keeps the
  // asset's index 2.
  PrefabPools* pools = MakePools({Entry(spark, 3), Entry(nullptr, 2), Entry(ember, 1, true)});
  EXPECT_EQ(PrefabPools::instance(), pools);
  ASSERT_EQ(pools->pools.size(), 3u) << "one definition per entry, same index";
  EXPECT_TRUE(pools->pools[1].instances.empty()) << "an entry without a template makes no instances";
  for (PooledPrefab* p : Instances(pools, 0)) {
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, spark);
    EXPECT_EQ(p->MyPrefab.Get(), spark);
    EXPECT_TRUE(p->IsInPool);
    EXPECT_FALSE(p->CameFromPool);
    EXPECT_EQ(p->transform()->parent(), parked);
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
    EXPECT_EQ(p->GetComponent<WakeCounter>()->awakes, 0) << "parked instances sleep";
  }
  struct Size {
    PooledPrefab* prefab;
    int32_t count;
  };
  // Null gives 0 although the asset has an entry without a template, and Critter gives 0 because
  // it was not listed.
  for (const Size& s : {Size{spark, 3}, Size{ember, 1}, Size{nullptr, 0}, Size{Template("Critter"), 0}}) {
    EXPECT_EQ(pools->CalculateMaxInstances(s.prefab), s.count);
  }
  EXPECT_EQ(pools->LookupPrefab("Ember"), ember);
  EXPECT_EQ(pools->LookupPrefab("ember"), nullptr) << "names match exactly";
  EXPECT_EQ(pools->LookupPrefab("Critter"), nullptr) << "a template without a pool";
}

// Prewarming takes and returns the instance in one go. CameFromPool stays true as a trace of that,
// and SceneBuildIndex stays -1 because the take does not pass through GetInstance.
TEST_F(PoolTest, PrewarmWakesEachInstanceOnceAndParksItAgain) {
  PrefabPools* pools = MakePools({Entry(Template("Spark"), 2, true)});
  for (PooledPrefab* p : Instances(pools, 0)) {
    EXPECT_EQ(p->GetComponent<WakeCounter>()->awakes, 1);
    EXPECT_TRUE(p->IsInPool);
    EXPECT_TRUE(p->CameFromPool);
    EXPECT_EQ(p->transform()->parent(), parked);
    EXPECT_FALSE(p->gameObject()->activeInHierarchy());
    EXPECT_EQ(p->SceneBuildIndex, -1);
  }
}

TEST_F(PoolTest, TakingPlacesTheFirstFreeInstanceUnderTheParentAndTracksItsScene) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 3)});
  // Moves the frame count on, so that UnpooledFrame can be told from its default of 0.
  StepFrames(3);
  std::vector<PooledPrefab*> all = Instances(pools, 0);
  // Set while parked, to show what a take keeps and what it resets: the position (5, 0, 0)
  // survives, the scale goes from 2 back to 1.
  all[0]->transform()->SetLocalPosition({5, 0, 0});
  all[0]->transform()->SetLocalScale({2, 2, 2});
  int taken = 0;
  all[0]->OnTakeFromPool.Add([&] { ++taken; });

  PooledPrefab* first = pools->GetInstance(spark, spot, false, false);
  ASSERT_EQ(first, all[0]);
  EXPECT_EQ(taken, 1);
  EXPECT_FALSE(first->IsInPool);
  EXPECT_TRUE(first->CameFromPool);
  EXPECT_EQ(first->UnpooledFrame, engine::Time::frameCount());
  EXPECT_EQ(first->transform()->parent(), spot);
  EXPECT_EQ(first->transform()->localPosition(), engine::Vector3(5, 0, 0)) << "local placement kept";
  EXPECT_EQ(first->transform()->localScale(), engine::Vector3::one);
  EXPECT_TRUE(first->gameObject()->activeInHierarchy());
  EXPECT_EQ(first->SceneBuildIndex, level->buildIndex());
  EXPECT_EQ(Tracked(pools, level->buildIndex()), 1u);

  // Child is another parent in the same scene, so the second instance joins the same list; it
  // lands at Child's world position (1, 3, 3).
  engine::Transform* child = spot->Find("Child");
  PooledPrefab* second = pools->GetInstance(spark, child, false, true);
  ASSERT_EQ(second, all[1]);
  EXPECT_EQ(second->transform()->position(), child->position()) << "world placement forced";
  EXPECT_EQ(Tracked(pools, level->buildIndex()), 2u);

  PooledPrefab* loose = pools->GetInstance(spark, nullptr, false, false);
  ASSERT_EQ(loose, all[2]);
  EXPECT_EQ(loose->SceneBuildIndex, -1) << "an instance without a parent is tracked under no scene";

  EXPECT_EQ(pools->GetInstance(spark, spot, false, false), nullptr) << "exhausted, no stealing";
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "")) << "an exhausted pool answers silently";

  // The return goes through the pools and takes the first instance off the level's list, leaving
  // the second.
  first->ReturnToPool();
  EXPECT_TRUE(first->IsInPool);
  EXPECT_EQ(first->transform()->parent(), parked);
  EXPECT_EQ(first->SceneBuildIndex, -1);
  EXPECT_EQ(Tracked(pools, level->buildIndex()), 1u);
}

TEST_F(PoolTest, StealingTakesBackTheOldestInstanceLowestIndexFirst) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 3)});
  std::vector<PooledPrefab*> all = Instances(pools, 0);
  // Takes in the same frame get equal UnpooledFrame values, so the ages are set by hand below.
  for (int i = 0; i < 3; ++i) ASSERT_NE(pools->GetInstance(spark, spot, false, false), nullptr);
  // Index 0 is the youngest; 1 and 2 tie at 5, and the tie goes to index 1.
  all[0]->UnpooledFrame = 10;
  all[1]->UnpooledFrame = 5;
  all[2]->UnpooledFrame = 5;
  Log events;
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string n = std::to_string(i);
    all[i]->OnStealFromPool.Add([&events, n] { events.push_back("steal " + n); });
    all[i]->OnReturnToPool.Add([&events, n] { events.push_back("return " + n); });
    all[i]->OnTakeFromPool.Add([&events, n] { events.push_back("take " + n); });
  }

  EXPECT_EQ(pools->GetInstance(spark, far, false, false), nullptr);
  EXPECT_EQ(events, Log{}) << "without stealing nothing changes";
  EXPECT_EQ(Tracked(pools, level->buildIndex()), 3u);

  StepFrame();
  // Stealing into another scene moves the tracking too: the level goes from 3 to 2, the other
  // scene from 0 to 1.
  PooledPrefab* stolen = pools->GetInstance(spark, far, true, false);
  EXPECT_EQ(stolen, all[1]);
  EXPECT_EQ(events, (Log{"steal 1", "return 1", "take 1"}));
  EXPECT_EQ(stolen->transform()->parent(), far);
  EXPECT_EQ(stolen->UnpooledFrame, engine::Time::frameCount());
  EXPECT_EQ(Tracked(pools, level->buildIndex()), 2u);
  EXPECT_EQ(Tracked(pools, other->buildIndex()), 1u);
  EXPECT_EQ(stolen->SceneBuildIndex, other->buildIndex());
}

TEST_F(PoolTest, RequestsThatGetNothing) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 2), Entry(Template("Ember"), 0)});

  // Stealing is allowed in this request and the next, so the refusals come from there being
  // nothing to steal.
  EXPECT_EQ(pools->GetInstance(Template("Critter"), spot, true, false), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "Prefab Critter does not exist in pools"));

  EXPECT_EQ(pools->GetInstance(Template("Ember"), spot, true, false), nullptr) << "a pool without instances";

  DkSceneManager::unloadedScenes.set(static_cast<size_t>(level->buildIndex()));
  EXPECT_EQ(pools->GetInstance(spark, spot, false, false), nullptr) << "the parent's scene is being unloaded";
  EXPECT_TRUE(Instances(pools, 0)[0]->IsInPool);
  EXPECT_NE(pools->GetInstance(spark, far, false, false), nullptr) << "other scenes are served";
}

TEST_F(PoolTest, PoolsWithoutDataOrParentAreLoggedAndServeNothing) {
  auto* holder = MakeInactiveObject("Pools");
  auto* pools = holder->AddComponent<PrefabPools>();
  // These pools wake without data: they become the ones in use, but hold no definitions, so
  // lookups fail with the usual error.
  holder->SetActive(true);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "The object pools have no pool data"));
  EXPECT_EQ(pools->GetInstance(Template("Spark"), spot, true, false), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "Prefab Spark does not exist in pools"));
  EXPECT_EQ(pools->GetInstance(nullptr, spot, true, false), nullptr);
  EXPECT_TRUE(pools->UnloadBatch(level->buildIndex()));

  log.Clear();
  auto* data = new PrefabPoolData();
  data->prefabs = {Entry(Template("Spark"), 1)};
  // The first pools are still there, so this also shows the later Awake taking over. A missing
  // parent is logged but the building goes on.
  auto* second = MakeInactiveObject("More pools")->AddComponent<PrefabPools>();
  second->poolData = data;
  second->gameObject()->SetActive(true);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "The object pools have no instance parent"));
  EXPECT_EQ(PrefabPools::instance(), second) << "the pools created last are the ones in use";
}

TEST_F(PoolTest, TakingAnInstanceThatIsOutFailsAndReturningAParkedOneDoesNothing) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 1)});
  PooledPrefab* p = pools->GetInstance(spark, spot, false, false);
  ASSERT_NE(p, nullptr);
  // The state is checked before anything changes, so the failed take leaves the parent as it was.
  try {
    p->TakeFromPool(far, false);
    FAIL() << "taking an instance that is out must fail";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Prefab not in pool");
  }
  EXPECT_EQ(p->transform()->parent(), spot);
  int returns = 0;
  p->OnReturnToPool.Add([&] { ++returns; });
  p->ReturnToPool();
  p->ReturnToPool();
  EXPECT_EQ(returns, 1);
}

TEST_F(PoolTest, UnloadBatchReturnsFourAtATimeLastFirst) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 8)});
  std::vector<PooledPrefab*> all = Instances(pools, 0);
  // Instances 0 to 5 go to the level, 6 to the other scene, and 7 stays parked.
  for (int i = 0; i < 6; ++i) pools->GetInstance(spark, spot, false, false);
  pools->GetInstance(spark, far, false, false);
  Log order;
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->OnReturnToPool.Add([&order, i] { order.push_back(std::to_string(i)); });
  }
  const int32_t index = level->buildIndex();
  EXPECT_FALSE(pools->UnloadBatch(index));
  EXPECT_EQ(order, (Log{"5", "4", "3", "2"}));
  EXPECT_EQ(Tracked(pools, index), 2u);
  EXPECT_TRUE(pools->UnloadBatch(index));
  EXPECT_EQ(order, (Log{"5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(Tracked(pools, index), 0u);
  EXPECT_FALSE(all[6]->IsInPool) << "another scene's instance stays out";

  // None of these has a slot: -1 is negative, and the table has grown only to the highest index
  // tracked so far. The 64 slots reserved are capacity, not size, so 40 is past the end as well.
  for (int32_t none : {-1, 40, 1000}) EXPECT_TRUE(pools->UnloadBatch(none)) << none;
}

TEST_F(PoolTest, AStagedSceneTeardownParksTheScenesInstancesBeforeItsObjectsGo) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 8)});
  engine::Transform* child = spot->Find("Child");
  // Six instances need at least two batches, and the alternating parents put some deeper in the
  // hierarchy than the root.
  for (int i = 0; i < 6; ++i) pools->GetInstance(spark, i % 2 == 0 ? spot : child, false, false);
  PooledPrefab* elsewhere = pools->GetInstance(spark, far, false, false);
  // A Ref reads as empty once its object is destroyed, which the check after the loop relies on.
  engine::Ref<engine::GameObject> root = spot->gameObject();
  auto* unloader = root->AddComponent<SceneUnloader>();
  unloader->roots = {root};
  unloader->Unload();
  // The limit of 200 frames makes a teardown that gets stuck fail the test instead of hanging it.
  for (int i = 0; i < 200 && !GameObjectAwakeManager::instance().objectsToUnload.empty(); ++i) StepFrame();
  EXPECT_FALSE(root) << "the teardown ran";
  std::vector<PooledPrefab*> all = Instances(pools, 0);
  for (size_t i = 0; i < 6; ++i) {
    ASSERT_NE(all[i], nullptr) << "instance " << i << " went with its scene";
    EXPECT_TRUE(all[i]->IsInPool);
  }
  EXPECT_FALSE(elsewhere->IsInPool);
}

TEST_F(PoolTest, UnloadBatchDropsInstancesDestroyedWithTheirParents) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 2)});
  PooledPrefab* a = pools->GetInstance(spark, spot, false, false);
  pools->GetInstance(spark, spot, false, false);
  // Destroying an instance directly does not pass through a return, so its entry stays in the list
  // for the batch to drop.
  engine::Object::DestroyImmediate(a->gameObject());
  EXPECT_TRUE(pools->UnloadBatch(level->buildIndex()));
  EXPECT_EQ(Tracked(pools, level->buildIndex()), 0u);
  // Index 0 is now null and is skipped, so the request gets index 1, which the batch parked.
  EXPECT_EQ(pools->GetInstance(spark, spot, true, false), Instances(pools, 0)[1]) << "the live one is free again";
}

TEST_F(PoolTest, CarriedInstancesMoveOutOfTheirSceneTracking) {
  PooledPrefab* spark = Template("Spark");
  PrefabPools* pools = MakePools({Entry(spark, 2)});
  PooledPrefab* p = pools->GetInstance(spark, spot, false, false);
  const int32_t index = level->buildIndex();
  pools->MoveSceneInstance(index, index, p);
  EXPECT_EQ(Tracked(pools, index), 1u);
  // Index -1 means no list: the instance is removed and not added again, and the batch below finds
  // nothing to return.
  pools->MoveSceneInstance(index, -1, p);
  EXPECT_EQ(p->SceneBuildIndex, -1);
  EXPECT_EQ(Tracked(pools, index), 0u);
  EXPECT_TRUE(pools->UnloadBatch(index));
  EXPECT_FALSE(p->IsInPool) << "a carried instance survives its scene's teardown";
  pools->MoveSceneInstance(-1, other->buildIndex(), p);
  EXPECT_EQ(Tracked(pools, other->buildIndex()), 1u);
}

TEST_F(PoolTest, LifetimeReturnsTheInstanceAndATakeCancelsAnOldTimer) {
  PooledPrefab* ember = Template("Ember");  // lifetime 2 s
  PooledPrefab* spark = Template("Spark");  // no lifetime
  PrefabPools* pools = MakePools({Entry(ember, 1), Entry(spark, 1)});
  PooledPrefab* p = pools->GetInstance(ember, spot, false, false);
  EXPECT_TRUE(p->returnTimerSet);
  // 1.9 s is short of the lifetime of 2 s; the further 0.2 s makes 2.1 s.
  StepSeconds(1.9f);
  EXPECT_FALSE(p->IsInPool);
  StepSeconds(0.2f);
  EXPECT_TRUE(p->IsInPool);
  EXPECT_FALSE(p->returnTimerSet);

  // Returned by hand with its timer pending, then taken again at once: the old timer must not
  // return it early.
  pools->GetInstance(ember, spot, false, false);
  // Counted from this take, the old timer is due at 2 s. The hand return comes at 1 s and the new
  // take arms a timer for 3 s, so the instance must be out at 2.5 s and back at 3.1 s.
  StepSeconds(1.0f);
  p->ReturnToPool();
  EXPECT_TRUE(p->returnTimerSet) << "a return leaves the pending timer to run out";
  pools->GetInstance(ember, spot, false, false);
  StepSeconds(1.5f);
  EXPECT_FALSE(p->IsInPool);
  StepSeconds(0.6f);
  EXPECT_TRUE(p->IsInPool);

  // The same without a lifetime to re-arm the timer at the take.
  PooledPrefab* s = pools->GetInstance(spark, spot, false, false);
  // Armed for 1 s and cancelled by the take at 0.5 s; at 1.5 s the instance is still out.
  s->SetReturnTimer(1.0f);
  StepSeconds(0.5f);
  s->ReturnToPool();
  pools->GetInstance(spark, spot, false, false);
  EXPECT_FALSE(s->returnTimerSet);
  StepSeconds(1.0f);
  EXPECT_FALSE(s->IsInPool);
}

TEST_F(PoolTest, AnimatorsAreParkedApartAndPutBackAtTheTake) {
  PooledPrefab* critter = Template("Critter");
  PrefabPools* pools = MakePools({Entry(critter, 1)});
  PooledPrefab* p = pools->GetInstance(critter, spot, false, false);
  auto* animator = p->animators.at(0).Get();
  ASSERT_NE(animator, nullptr);
  engine::Transform* rig = animator->transform();
  engine::GameObject* bones = p->animatorRootBones.at(0)->gameObject();
  engine::Renderer* body = p->animatorRenderers.at(0).Get();
  EXPECT_EQ(rig->parent(), p->transform());
  EXPECT_EQ(rig->localPosition(), engine::Vector3::zero);

  // An offset other than zero tells a kept local placement from one that was reset.
  rig->SetLocalPosition({0, 0.5f, 0});
  p->ReturnToPool();
  EXPECT_EQ(rig->parent(), parkedAnimators);
  EXPECT_EQ(rig->localPosition(), engine::Vector3(0, 0.5f, 0)) << "moved keeping its local placement";
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(bones->activeSelf());
  EXPECT_FALSE(body->enabled());
  // The parent was recorded at this first return and is what the next take restores.
  ASSERT_EQ(p->animatorParents.size(), 1u);
  EXPECT_EQ(p->animatorParents[0].Get(), p->transform());

  // A different taker's parent: the rig still goes back under the instance, not under that parent.
  pools->GetInstance(critter, far, false, false);
  EXPECT_EQ(rig->parent(), p->transform());
  EXPECT_EQ(rig->localPosition(), engine::Vector3(0, 0.5f, 0));
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(bones->activeSelf());
  EXPECT_TRUE(body->enabled());
}

TEST_F(PoolTest, PoolsAuthoredAsContentBuildFromTheirAsset) {
  AddAsset("Pools",
           "type: PrefabPoolData\nfields:\n  prefabs:\n"
           "    - {prefab: {template: Spark}, instanceCount: 2, prewarm: true}\n"
           "    - {prefab: {template: Ember}, instanceCount: 1}\n");
  // The parking places are inactive in the content, as in MakePools, so the copies sleep.
  AddScene("kept", R"(objects:
  - id: 1
    name: Pools
    components:
      - type: PrefabPools
        fields: {poolData: {asset: Pools}, instanceParent: {ref: 2}, animatorParent: {ref: 3}}
  - {id: 2, name: Parked, parent: 1, active: false}
  - {id: 3, name: ParkedAnimators, parent: 1, active: false}
)");
  // Loading wakes the component with its references already set, and the pools are built by then.
  engine::Scene* kept = Load("kept");
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
  PrefabPools* pools = PrefabPools::instance();
  ASSERT_NE(pools, nullptr);
  EXPECT_EQ(pools->gameObject(), Find(kept, "Pools"));
  EXPECT_EQ(pools->CalculateMaxInstances(Template("Spark")), 2);
  EXPECT_EQ(pools->CalculateMaxInstances(Template("Ember")), 1);
  EXPECT_EQ(Instances(pools, 0)[0]->GetComponent<WakeCounter>()->awakes, 1);
  EXPECT_EQ(Instances(pools, 1)[0]->lifetime, 2.0f);
  EXPECT_EQ(Instances(pools, 1)[0]->transform()->parent(), Find(kept, "Parked")->transform());
}

}  // namespace
}  // namespace game
