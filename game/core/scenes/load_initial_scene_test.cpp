/*
 * Runs the loader against a small table of scenes and reads the result from the scene manager's
 * lists. The fixture opens "base", then creates the manager, the loading screen and an inactive
 * loader. Tests either call a load directly or activate the loader and let its one-second timer
 * run. The last test is separate and reads language bundles from the streaming assets.
 */
#include "game/core/scenes/load_initial_scene.h"

#include <gtest/gtest.h>

#include "engine/io/file.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/dkq_asset_bundles.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "platform/services/streaming_assets_reader.h"

namespace game {
namespace {

class LoadInitialSceneTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    SetScenes({{"base", ""}, {"start", ""}, {"override", ""}, {"extra", ""}, {"saved", ""}});
    engine::SceneManager::LoadScene("base", engine::LoadSceneMode::Additive);
    StepFrame();
    manager = MakeObject("manager")->AddComponent<DkSceneManager>();
    MakeObject("screen")->AddComponent<LoadingScreen>();
    // Inactive, so that the fields are filled before Awake and Start run, and no timer starts in
    // tests that call the loads directly.
    auto* go = MakeInactiveObject("loader");
    loader = go->AddComponent<LoadInitialScene>();
    loader->startingScene = SceneContainer::SceneReference("start");
    loader->additionalScenes = {SceneContainer::SceneReference("extra")};
  }
  DkSceneManager* manager = nullptr;
  LoadInitialScene* loader = nullptr;
};

TEST_F(LoadInitialSceneTest, AGentleLoadOfANewGameLoadsTheStartingSceneBehindTheLoadingScreen) {
  loader->gameObject()->SetActive(true);
  loader->GentleLoadScene(true);
  // The name is listed as soon as the load is requested; the scene itself arrives some frames
  // later.
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(manager->loadingScreenIsDesired);
  ASSERT_TRUE(StepUntil([&] { return LoadingScreen::IsShowing(); }, 20));
  // IsShowing turns false when the last request is released, so this wait does not include the
  // tail in which the panel is still visible.
  ASSERT_TRUE(StepUntil([&] { return Loaded("start") && !LoadingScreen::IsShowing(); }, 60));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "start");
}

TEST_F(LoadInitialSceneTest, AnOverrideBecomesTheActiveSceneAndASavedSetWinsOverTheStartingScene) {
  loader->defaultSceneOverride = SceneContainer::SceneReference("override");
  loader->ForceLoadScene(false);
  EXPECT_EQ(manager->desiredActiveScene, "override");
  // The lookup with at also fails the test if "start" was not requested at all.
  EXPECT_EQ(manager->loadingScenes.at("start"), false) << "the starting scene is not made active";

  manager->mainLoadedScenes = {"saved"};
  // Removes the entry of the first load, so that a count of 0 for "start" below speaks for the
  // second load alone.
  manager->loadingScenes.clear();
  loader->GentleLoadScene(false);
  EXPECT_EQ(manager->loadingScenes.count("saved"), 1u);
  EXPECT_EQ(manager->loadingScenes.count("start"), 0u);
}

TEST_F(LoadInitialSceneTest, ALocationOpenedOnItsOwnLoadsItselfAfterOneSecondOtherwiseNothing) {
  loader->gameObject()->SetActive(true);
  // Only "base" and nothing else: the loader's own scene is opened alone.
  StepSeconds(1.1f);
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"start", "extra"}));

  // Two scenes besides the first one: nothing happens.
  engine::SceneManager::LoadScene("override", engine::LoadSceneMode::Additive);
  engine::SceneManager::LoadScene("saved", engine::LoadSceneMode::Additive);
  StepFrame();
  manager->mainLoadedScenes.clear();
  // The first loader's timer has already fired, so a new one is needed to test the timer again. It
  // now finds at least "base", "override" and "saved", which is more than the two scenes it
  // accepts.
  auto* second = MakeObject("second loader")->AddComponent<LoadInitialScene>();
  second->startingScene = SceneContainer::SceneReference("start");
  StepSeconds(1.1f);
  EXPECT_TRUE(manager->mainLoadedScenes.empty());
}

TEST_F(LoadInitialSceneTest, LanguageBundlesAreReadFromTheBundlesFolderOfTheStreamingAssets) {
  platform::services::StreamingAssetsReader::Initialize();
  auto ok = DkqAssetBundles::LoadBundleAsync("localization_fr.yaml");
  // No frame is stepped: the request is expected to be complete on return, for a missing bundle as
  // well.
  ASSERT_TRUE(ok->isDone());
  EXPECT_TRUE(ok->succeeded());
  EXPECT_NE(ok->text().find("language: fr"), std::string::npos);
  auto missing = DkqAssetBundles::LoadBundleAsync("localization_xx.yaml");
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_NE(missing->error().find("bundles/localization_xx.yaml"), std::string::npos);
}

}  // namespace
}  // namespace game
