/*
 * Drives DkSceneManager and SceneContainer through stepped frames and checks which scenes load, in
 * what order they unload and when the manager comes to rest. A test asks for loads or unloads,
 * then steps frames until a condition holds, with a frame limit that turns an endless wait into a
 * failure. What a call changes at once is read from the manager's lists, while the order of
 * finished work is read from its static history. The container tests build on the same fixture, so
 * their containers act on the manager made in SetUp.
 */
#include "game/core/scenes/dk_scene_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/scene_container.h"
#include "game/core/scenes/scene_flow_test_support.h"

namespace game {
namespace {

using Ref = SceneContainer::SceneReference;

// Gives each test a new manager over six known scenes, of which only base is loaded at the start.
class DkSceneManagerTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    SetScenes({{"base", ""}, {"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"main_menu", ""}});
    // One scene stays loaded throughout: the engine never unloads the last one.
    engine::SceneManager::LoadScene("base", engine::LoadSceneMode::Additive);
    StepFrame();
    // base was loaded through the engine directly, not through the manager, so the tests can
    // compare the manager's lists and history exactly without counting it.
    manager = MakeObject("manager")->AddComponent<DkSceneManager>();
  }

  // The scenes of the manager's history with this entry kind, in order.
  static std::vector<std::string> History(const std::string& what) {
    std::vector<std::string> out;
    for (const auto& e : DkSceneManager::history) {
      if (e.what == what) out.push_back(e.scene);
    }
    return out;
  }
  // IsTryingToLoadAnything stays true for kPostLoadSeconds after a load, so waits on Settled get
  // 400 frames where waits on Loaded alone make do with 100 or fewer.
  bool Settled() { return !manager->IsTryingToLoadAnything() && manager->sceneLoadOps.empty(); }

  DkSceneManager* manager = nullptr;
};

TEST_F(DkSceneManagerTest, AsyncLoadsAreUniqueActivateInRequestOrderAndKeepTheManagerBusyForThreeSecondsAfter) {
  // The two flags say whether the scene becomes the active one and whether it is listed in
  // mainLoadedScenes. b is requested with the second flag off, which is why the list below holds
  // only a.
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  // This request finds the first one still in flight and adds neither an operation nor a list
  // entry, so three calls give two operations.
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  manager->LoadUniqueSceneAdditiveAsync("b", true, false);
  EXPECT_EQ(manager->sceneLoadOps.size(), 2u);
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(manager->IsTryingToLoadAnything());

  ASSERT_TRUE(StepUntil([&] { return Loaded("a") && Loaded("b"); }, 50));
  EXPECT_EQ(History("loaded"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "b") << "b asked to become active";
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  EXPECT_EQ(manager->mainLoadedScenes.size(), 1u) << "a loaded scene is not listed again";

  EXPECT_TRUE(manager->IsTryingToLoadAnything());
  // The clock starts in the frame in which both scenes were seen loaded. The tolerance allows for
  // the manager noticing the end of the wait only on a frame boundary.
  const float loadedAt = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(StepUntil([&] { return !manager->IsTryingToLoadAnything(); }, 400));
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - loadedAt, DkSceneManager::kPostLoadSeconds, 0.05f);
  EXPECT_FALSE(manager->enabled()) << "the per-frame step ends with the last operation";
}

TEST_F(DkSceneManagerTest, ALoadHoldsAtNinetyPercentWhileActivationOrExpensiveWorkIsPending) {
  std::vector<engine::Ref<engine::GameObject>> roots{MakeInactiveObject("root")};
  // A newly queued root waits two frames before it is activated, and exactly two are stepped
  // below, so the load is inspected while that activation is still pending.
  GameObjectAwakeManager::instance().AddRoots(roots);
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  StepFrames(2);
  ASSERT_GE(manager->sceneLoadOps.front()->progress(), 0.9f);
  EXPECT_FALSE(manager->sceneLoadOps.front()->allowSceneActivation());
  ASSERT_TRUE(StepUntil([&] { return Loaded("a"); }, 50));
  EXPECT_TRUE(roots[0]->activeSelf()) << "the woken content went first";
}

TEST_F(DkSceneManagerTest, UnloadingASceneWhileItLoadsUnloadsItOnceItHasLoaded) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  // The unload arrives while the load is in flight. The name leaves the main list at once and is
  // noted in cancelLoadScene, but the load still runs to its end, so the history holds a loaded
  // entry as well as an unload entry.
  manager->UnloadScene("a");
  EXPECT_TRUE(manager->mainLoadedScenes.empty());
  EXPECT_EQ(manager->cancelLoadScene.count("a"), 1u);
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, 400));
  EXPECT_FALSE(Loaded("a"));
  EXPECT_EQ(History("loaded"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(History("unload"), (std::vector<std::string>{"a"}));
  // The mark outlasts the unload: it is still set once the scene has gone. A later load of the
  // same scene takes it back, as the next test checks for b.
  EXPECT_TRUE(DkSceneManager::IsUnloadingScene(engine::ContentLibrary::BuildIndexOf("a")));
}

TEST_F(DkSceneManagerTest, UnloadingAParentUnloadsItsRecordedChildrenDepthFirstBeforeIt) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  // Builds a tree two levels deep: a has the children b and d, and b has the child c. Children are
  // recorded under their parent's name and stay out of mainLoadedScenes.
  manager->LoadSceneChildren({Ref("b"), Ref("d")}, "a", true);
  manager->LoadSceneChildren({Ref("c")}, "b", true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("a") && Loaded("b") && Loaded("c") && Loaded("d"); }, 100));
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"a"}));

  manager->UnloadScene("a");
  // The walk goes from a into b and from b into c, and a scene is unloaded after its own children:
  // c first, then b, then the childless d, and a last.
  EXPECT_EQ(History("unload"), (std::vector<std::string>{"c", "b", "d", "a"}));
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, 400));
  for (const char* s : {"a", "b", "c", "d"}) EXPECT_FALSE(Loaded(s)) << s;
  EXPECT_EQ(manager->childSceneDict["a"].size(), 2u) << "the child list stays";

  // b was unloaded above and still carries its unloading mark, so this load has to clear it.
  manager->LoadUniqueSceneAdditiveAsync("b", false, false);
  ASSERT_TRUE(StepUntil([&] { return Loaded("b"); }, 50));
  EXPECT_FALSE(DkSceneManager::IsUnloadingScene(engine::ContentLibrary::BuildIndexOf("b")));
  // The fixture has six scenes, so neither 64 nor -1 belongs to one of them. The query answers
  // false for an index past the end as well as for a negative one.
  EXPECT_FALSE(DkSceneManager::IsUnloadingScene(64));
  EXPECT_FALSE(DkSceneManager::IsUnloadingScene(-1));
}

TEST_F(DkSceneManagerTest, AChildListLeadingBackToItsParentIsReportedAndEachSceneUnloadsOnce) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  manager->LoadSceneChildren({Ref("b")}, "a", true);
  // Closes the loop, because b now names its own parent as a child. a is already requested, so
  // only c is new here.
  manager->LoadSceneChildren({Ref("a"), Ref("c")}, "b", true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("a") && Loaded("b") && Loaded("c"); }, 100));

  // The capture has to exist before the unload, since the error is logged during that call.
  engine::LogCapture capture;
  manager->UnloadScene("a");
  EXPECT_TRUE(capture.Contains(engine::LogType::Error, "DkSceneManager: scene a is listed among its own children"));
  // From a the walk reaches b, whose first child a is already being unloaded and is passed over
  // with the error. Then c, b and a go once each.
  EXPECT_EQ(History("unload"), (std::vector<std::string>{"c", "b", "a"}));
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, 400));
  for (const char* s : {"a", "b", "c"}) EXPECT_FALSE(Loaded(s)) << s;
}

TEST_F(DkSceneManagerTest, ALoadThatWantsTheLoadingScreenWaitsUntilTheScreenWasUpInAnEarlierFrame) {
  MakeObject("screen")->AddComponent<LoadingScreen>();
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  manager->RequestLoadingScreenForCurrentLoads();
  ASSERT_TRUE(StepUntil([&] { return LoadingScreen::IsShowing(); }, 10));
  // Remembers the frame in which the screen was first seen, to prove that activation is allowed in
  // a later frame and not in that same one.
  const int shownAt = engine::Time::frameCount();
  EXPECT_FALSE(manager->sceneLoadOps.front()->allowSceneActivation());
  ASSERT_TRUE(StepUntil([&] { return manager->sceneLoadOps.front()->allowSceneActivation(); }, 10));
  EXPECT_GT(engine::Time::frameCount(), shownAt);

  ASSERT_TRUE(StepUntil([&] { return manager->sceneLoadOps.empty(); }, 10));
  EXPECT_FALSE(manager->requestedLoadingScreen) << "released in the frame the last operation went";
  EXPECT_FALSE(manager->loadingScreenIsDesired);
  EXPECT_TRUE(LoadingScreen::showSources.empty());
}

TEST_F(DkSceneManagerTest, ARefusedAsyncLoadRaisesItsErrorAndLeavesNothingInFlight) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  try {
    manager->LoadUniqueSceneAdditiveAsync("nowhere", false, true);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot load scene nowhere");
  }
  // The refused name has no entry in loadingScenes and no operation, which leaves the one
  // operation of a. It does stay in mainLoadedScenes, so a saved configuration can name a scene
  // that cannot be loaded.
  EXPECT_EQ(manager->loadingScenes.count("nowhere"), 0u);
  EXPECT_EQ(manager->sceneLoadOps.size(), 1u);
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"a", "nowhere"})) << "the saved set is unchanged";
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, 400)) << "the manager stops trying to load";

  // The saved set with the refused name loads the rest.
  manager->UnloadScene("a");
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, 400));
  // With the refused name first, b can load only if the error is logged and does not end the pass
  // over the list.
  manager->mainLoadedScenes = {"nowhere", "b"};
  EXPECT_TRUE(manager->LoadSavedSceneConfiguration());
  EXPECT_TRUE(LoggedException("Cannot load scene nowhere"));
  ASSERT_TRUE(StepUntil([&] { return Loaded("b") && Settled(); }, 400));
}

TEST_F(DkSceneManagerTest, LoadMainMenuUnloadsEveryMainSceneAndLoadsTheMenuBehindTheLoadingScreen) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  manager->LoadUniqueSceneAdditiveAsync("b", false, true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("a") && Loaded("b"); }, 50));
  MakeObject("screen")->AddComponent<LoadingScreen>();
  manager->LoadMainMenu();
  // The list is replaced during the call, before a frame has run, while the scenes themselves come
  // and go over the frames that follow.
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"main_menu"}));
  EXPECT_TRUE(manager->requestedLoadingScreen);
  ASSERT_TRUE(StepUntil([&] { return Loaded("main_menu") && Settled(); }, 400));
  // base is missing here because it is not one of the manager's main scenes, and only those are
  // unloaded.
  EXPECT_EQ(History("unload"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(Loaded("a"));
  EXPECT_FALSE(Loaded("b"));
  EXPECT_TRUE(LoadingScreen::showSources.empty());
}

TEST_F(DkSceneManagerTest, ALoadThatWantsTheLoadingScreenStillActivatesWhenThereIsNoScreen) {
  manager->LoadUniqueSceneAdditiveAsync("a", false, true);
  // No LoadingScreen component exists in this test, so a load that insisted on seeing one would
  // never activate. The wish for the screen has to be dropped instead.
  manager->RequestLoadingScreenForCurrentLoads();
  ASSERT_TRUE(StepUntil([&] { return Loaded("a"); }, 20));
  EXPECT_FALSE(manager->loadingScreenIsDesired);
}

TEST_F(DkSceneManagerTest, TheMainSceneListIsSavedAndAReloadWithoutItEmptiesIt) {
  manager->mainLoadedScenes = {"a", "b"};
  manager->desiredActiveScene = "b";
  // The guid is the key under which the save data is filed, so it must be set before the save and
  // be the same at the reload.
  manager->guid.SetGuid(std::vector<uint8_t>(16, 7));
  GameSave::Save(manager->guidBytes(), *manager, manager->guidBase64());
  manager->mainLoadedScenes.clear();
  manager->Reload();
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(manager->desiredActiveScene, "b");

  manager->guid.SetGuid(std::vector<uint8_t>(16, 9));  // nothing saved under this one
  // Both fields still hold the values of the first reload, so finding them empty shows that a
  // missing entry resets them and does not leave them as they were.
  manager->Reload();
  EXPECT_TRUE(manager->mainLoadedScenes.empty());
  EXPECT_TRUE(manager->desiredActiveScene.empty());
}

TEST_F(DkSceneManagerTest, AManagerThatIsDestroyedIsNoLongerReloaded) {
  // A new boot loads its first scene alone and destroys the old manager; a reload after that
  // must not reach it.
  engine::Object::DestroyImmediate(manager->gameObject());
  manager = nullptr;
  // Runs with no manager alive, so a registration left behind by the destroyed one would be called
  // on a dead object. The call at the end repeats this with a new manager in place.
  GameSave::ReloadAll();
  auto* fresh = MakeObject("fresh manager")->AddComponent<DkSceneManager>();
  EXPECT_EQ(DkSceneManager::instance(), fresh);
  GameSave::ReloadAll();
}

TEST_F(DkSceneManagerTest, ASecondManagerDestroysItsOwnObject) {
  auto* second = MakeObject("second");
  second->AddComponent<DkSceneManager>();
  // The destruction may still be pending or already be done at this point, so either state passes.
  EXPECT_TRUE(second->IsDestroyRequested() || second->IsDestroyed());
  EXPECT_EQ(DkSceneManager::instance(), manager);
}

class SceneContainerTest : public DkSceneManagerTest {
 protected:
  // Gives each source of scenes its own letter, so the loaded scenes tell which source was used: a
  // is an additional main scene, b and c belong to the optional sets 0 and 1, and d is a plain
  // child.
  SceneContainer* MakeContainer(int defaultSet) {
    // The object is inactive, so all fields can be filled in before a test activates it and the
    // container starts to act on them.
    auto* c = MakeInactiveObject("container")->AddComponent<SceneContainer>();
    c->containerGuid.SetGuid(std::vector<uint8_t>(16, 3));
    c->optionalSets.resize(2);
    c->optionalSets[0].childScenes = {Ref("b")};
    c->optionalSets[1].childScenes = {Ref("c")};
    c->childScenes = {Ref("d")};
    c->additionalScenes = {Ref("a")};
    c->defaultOptionalSet = defaultSet;
    return c;
  }
};

TEST_F(SceneContainerTest, LoadsItsChildrenItsOptionalSetAndItsAdditionalMainScenes) {
  SceneContainer* c = MakeContainer(0);
  c->gameObject()->SetActive(true);
  StepFrame();
  EXPECT_EQ(c->loadedOptionalSceneIndex, 0);
  // b and d load too but are not listed, as only the additional scene counts as a main scene.
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"a"}));
  ASSERT_TRUE(StepUntil([&] { return Loaded("a") && Loaded("b") && Loaded("d"); }, 100));
  EXPECT_FALSE(Loaded("c"));
  EXPECT_EQ(GlobalReference::GlobalReferences::Get<SceneContainer>(c->guid()), c);

  // Switching sets: choosing writes the save data, refreshing swaps the scenes.
  c->SetOptionalScene(1);
  EXPECT_TRUE(Loaded("b")) << "choosing alone loads nothing";
  c->RefreshOptionalScene();
  ASSERT_TRUE(StepUntil([&] { return !Loaded("b") && Loaded("c") && Settled(); }, 400));
  // An index of -1 selects no optional set: c goes and nothing takes its place.
  c->SetOptionalScene(-1);
  c->RefreshOptionalScene();
  ASSERT_TRUE(StepUntil([&] { return !Loaded("c") && Settled(); }, 400));
  EXPECT_FALSE(Loaded("b"));
  EXPECT_EQ(c->loadedOptionalSceneIndex, -1);
}

TEST_F(SceneContainerTest, ARemoteChoiceForAContainerThatIsNotLoadedIsUsedWhenItLoads) {
  // These are the same sixteen bytes that MakeContainer gives its container, which is how the
  // stored choice finds it later.
  UnityGuidWrapper target(Guid{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  SceneContainer::SetOptionalSceneRemote(target, 1);
  SceneContainer::RefreshOptionalSceneRemote(target);  // nothing live: nothing happens
  // The default passed here is set 0, so a current set of 1 can only come from the choice stored
  // earlier.
  SceneContainer* c = MakeContainer(0);
  c->gameObject()->SetActive(true);
  StepFrame();
  EXPECT_EQ(c->currentOptionalSet, 1);
  ASSERT_TRUE(StepUntil([&] { return Loaded("c"); }, 100));
  EXPECT_FALSE(Loaded("b"));
}

}  // namespace
}  // namespace game
