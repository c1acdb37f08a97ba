// The scene triggers and load-completion watchers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "game/core/scenes/activation_components.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/load_scene_trigger.h"
#include "game/core/scenes/load_watchers.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/core/scenes/set_occlusion_culling.h"
#include "game/core/scenes/terrain_load_group.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/player/player_state/player_spawning.h"
#include "game/story/objectives/objective_manager.h"

namespace game {

// Defined here so the test can create one; the trigger and the objective manager are handed only
// its address, so it needs no content.
class ObjectiveDefinition {};

namespace {

using SceneRef = SceneContainer::SceneReference;

// Gives each test four empty scenes, with base loaded and a manager ready, so a test can load a, b
// or c and know nothing else is under way.
class SceneTriggersTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    SetScenes({{"base", ""}, {"a", ""}, {"b", ""}, {"c", ""}});
    engine::SceneManager::LoadScene("base", engine::LoadSceneMode::Additive);
    StepFrame();
    manager = MakeObject("manager")->AddComponent<DkSceneManager>();
  }
  // These values are static or belong to a shared instance, so they would carry over into the next
  // test.
  void TearDown() override {
    PlayerSpawning::SetSpawnSucceededForTests(false);
    ObjectiveManager::instance().complete.clear();
    SceneFlowTest::TearDown();
  }
  bool Settled() { return !manager->IsTryingToLoadAnything(); }
  DkSceneManager* manager = nullptr;
};

TEST_F(SceneTriggersTest, LoadTriggerUnloadsThenLoadsAsMainOrNonMainScenesAndWaitsForItsObjective) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("a"); }, 50));

  ObjectiveDefinition objective;
  auto* trigger = MakeObject("trigger")->AddComponent<LoadSceneTrigger>();
  trigger->unloadScenes = {SceneRef("a")};
  trigger->loadScenes = {SceneRef("b")};
  trigger->desiredActiveScene = SceneRef("b");
  trigger->requireObjectiveComplete = &objective;
  // The objective is still open, so the call must change neither the list of main scenes nor the
  // desired active scene.
  trigger->Load();
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"a"})) << "nothing, not even the unloads";
  EXPECT_TRUE(manager->desiredActiveScene.empty());

  ObjectiveManager::instance().CompleteObjective(&objective);
  trigger->Execute();
  // The list changes within the call, before a frame has run; the scenes themselves follow during
  // the steps below.
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"b"}));
  ASSERT_TRUE(StepUntil([&] { return Loaded("b") && !Loaded("a"); }, 400));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "b");

  trigger->requireObjectiveComplete = nullptr;
  trigger->nonMainLoad = true;
  trigger->unloadScenes.clear();
  trigger->loadScenes = {SceneRef("c")};
  trigger->Load();
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"b"})) << "non-main loads are not saved";
  ASSERT_TRUE(StepUntil([&] { return Loaded("c"); }, 50));
}

TEST_F(SceneTriggersTest, LoadTriggerVolumeAnswersEveryEnterUnlessAllAreDisabled) {
  auto* trigger = MakeObject("trigger")->AddComponent<LoadSceneTrigger>();
  trigger->loadScenes = {SceneRef("a")};
  LoadSceneTrigger::DisableAll = true;
  // The same event is sent twice with no collider; only the static switch differs, so it alone
  // explains the missing load.
  trigger->DispatchTrigger(engine::TriggerEvent::Enter, nullptr);
  EXPECT_TRUE(manager->loadingScenes.empty());
  LoadSceneTrigger::DisableAll = false;
  trigger->DispatchTrigger(engine::TriggerEvent::Enter, nullptr);
  EXPECT_EQ(manager->loadingScenes.count("a"), 1u);
}

class OcclusionTest : public SceneTriggersTest {
 protected:
  // Culling starts out wanted, so a check with the value false makes a visible change.
  void SetUp() override {
    SceneTriggersTest::SetUp();
    vr = MakeObject("vr")->AddComponent<FakeVRModeManager>();
    vr->shouldUseOcclusionCulling = true;
  }
  SetOcclusionCullingWithSceneCheck* Check(const std::string& scene, bool value) {
    auto* c = MakeObject("check")->AddComponent<SetOcclusionCullingWithSceneCheck>();
    c->sceneMustBeUnloaded = SceneRef(scene);
    c->cullingValue = value;
    return c;
  }
  FakeVRModeManager* vr = nullptr;
};

// The values go false, then true, so each check has to change the state to pass. Neither leaves
// itself behind in the static check.
TEST_F(OcclusionTest, ACheckForASceneThatIsNotLoadedOrUnknownAppliesAtOnce) {
  Check("a", false)->Execute();
  EXPECT_FALSE(vr->UseOcclusionCulling());
  Check("nowhere", true)->Execute();
  EXPECT_TRUE(vr->UseOcclusionCulling());
  EXPECT_EQ(SetOcclusionCullingWithSceneCheck::check.Get(), nullptr);
}

// Only one check can be pending, held in the static reference. A plain command clears it, so
// unloading the scene later has no effect; the same check is then run again and left to finish.
TEST_F(OcclusionTest, ACheckWaitsForItsSceneToUnloadAndALaterCommandReplacesIt) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("a"); }, 50));
  auto* first = Check("a", false);
  first->Execute();
  EXPECT_EQ(SetOcclusionCullingWithSceneCheck::check.Get(), first);
  EXPECT_TRUE(vr->UseOcclusionCulling());

  auto* plain = MakeObject("plain")->AddComponent<SetOcclusionCulling>();
  plain->cullingValue = true;
  plain->Execute();
  EXPECT_EQ(SetOcclusionCullingWithSceneCheck::check.Get(), nullptr);
  manager->UnloadScene("a");
  ASSERT_TRUE(StepUntil([&] { return !Loaded("a"); }, 50));
  // Extra frames give a check that was still pending time to apply and so be caught.
  StepFrames(2);
  EXPECT_TRUE(vr->UseOcclusionCulling()) << "the cancelled check never applies";

  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("a"); }, 50));
  first->Execute();
  manager->UnloadScene("a");
  ASSERT_TRUE(StepUntil([&] { return !vr->UseOcclusionCulling(); }, 50));
  EXPECT_FALSE(first->enabled());
}

TEST_F(SceneTriggersTest, PostSpawnEventsRunAfterEachSpawnAndTheFirstSettlesOnceLoadsAreDone) {
  auto* listener = MakeObject("listener")->AddComponent<engine::Animator>();
  auto* wiring = listener->gameObject()->AddComponent<AnimatorEvents>();
  // Created inactive so that the event can be wired before the component starts on activation.
  auto* events = MakeInactiveObject("events")->AddComponent<PostInitialSpawnEvents>();
  events->OnInitialSpawn.Add(wiring, "SetBool", engine::Argument(std::string("spawned")));
  events->gameObject()->SetActive(true);
  EXPECT_FALSE(events->enabled());
  EXPECT_FALSE(listener->GetBool("spawned")) << "nothing before the spawn";
  // The load is requested before the spawn, so there is something outstanding when completion is
  // tested.
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  PlayerSpawning::OnDidRespawn.Invoke();
  EXPECT_TRUE(listener->GetBool("spawned")) << "the scene event is raised at the spawn";
  // By now the spawn has switched the component on, and it stays on while the load is unsettled.
  StepSeconds(0.25f);
  EXPECT_TRUE(events->enabled());
  EXPECT_FALSE(PostInitialSpawnEvents::PostSpawnComplete) << "the load is not settled";
  ASSERT_TRUE(StepUntil([&] { return PostInitialSpawnEvents::PostSpawnComplete; }, 400));
  EXPECT_TRUE(Settled());
  EXPECT_FALSE(events->enabled());
}

TEST_F(SceneTriggersTest, PostSpawnEventsRunAtOnceWhenThePlayerHasAlreadySpawned) {
  // Set before the component exists, so no respawn event is needed for it to run.
  PlayerSpawning::SetSpawnSucceededForTests(true);
  auto* events = MakeObject("events")->AddComponent<PostInitialSpawnEvents>();
  StepSeconds(0.25f);
  StepFrame();
  EXPECT_TRUE(PostInitialSpawnEvents::PostSpawnComplete);
  EXPECT_FALSE(events->enabled());
}

TEST_F(SceneTriggersTest, ActivateOnAllLoadsCompleteWaitsItsFramesThenForTheLoadsToSettle) {
  auto* target = MakeInactiveObject("target");
  auto* watcher = MakeObject("watcher")->AddComponent<ActivateOnAllLoadsComplete>();
  watcher->activateOnLoadsComplete = target;
  // Three frames pass first, then five more with a load outstanding: by the eighth frame the count
  // has run out and only the load holds the target back.
  watcher->frameCount = 3;
  StepFrames(3);
  EXPECT_FALSE(target->activeSelf());
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  StepFrames(5);
  EXPECT_FALSE(target->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return target->activeSelf(); }, 400));
  EXPECT_TRUE(Settled());
  EXPECT_FALSE(watcher->enabled());
}

TEST_F(SceneTriggersTest, TerrainGroupSwitchesItsChildrenOffThenOnOneAtATimeAnnouncedAsExpensive) {
  std::vector<engine::Ref<engine::GameObject>> children{MakeObject("t0"), MakeObject("t1")};
  auto* group = MakeObject("group")->AddComponent<TerrainLoadGroup>();
  group->terrainChildren = children;
  // One frame is enough for the group to switch both children off and bring numAwaked to 2.
  StepFrame();
  EXPECT_FALSE(children[0]->activeSelf());
  EXPECT_FALSE(children[1]->activeSelf());
  EXPECT_EQ(group->numAwaked, 2);

  // Without a headset the pause between pieces is 0.1 s of game time.
  EXPECT_FLOAT_EQ(TerrainLoadGroup::ActivateTimerValue(), 0.1f);
  // The flag comes one frame ahead of the activation, so the expense is already announced while
  // the first child is still off.
  ASSERT_TRUE(StepUntil([&] { return group->activateNextFrame; }, 50));
  EXPECT_GE(ExpensiveOperationManager::TotalExpense(), TerrainLoadGroup::kExpense);
  EXPECT_FALSE(children[0]->activeSelf());
  StepFrame();
  EXPECT_TRUE(children[0]->activeSelf());
  EXPECT_FALSE(children[1]->activeSelf());
  // Taken just after the first child came on, so the difference is the pause before the second;
  // 1e-4 allows for rounding in float time.
  const float first = engine::Time::time();
  ASSERT_TRUE(StepUntil([&] { return children[1]->activeSelf(); }, 100));
  EXPECT_GE(engine::Time::time() - first, 0.1f - 1e-4f);
  EXPECT_FALSE(group->enabled());
}

TEST_F(SceneTriggersTest, TerrainGroupWithAMissingChildStillBringsTheOthersIn) {
  engine::GameObject* gone = MakeObject("gone");
  std::vector<engine::Ref<engine::GameObject>> children{MakeObject("t0"), gone, MakeObject("t2")};
  // Destroyed before the group exists, so the list holds a dead reference between two live ones.
  // The group must step over it and still switch itself off.
  engine::Object::DestroyImmediate(gone);
  auto* group = MakeObject("group")->AddComponent<TerrainLoadGroup>();
  group->terrainChildren = children;
  ASSERT_TRUE(StepUntil([&] { return !group->enabled(); }, 200));
  EXPECT_TRUE(children[0]->activeSelf());
  EXPECT_TRUE(children[2]->activeSelf());
}

}  // namespace
}  // namespace game
