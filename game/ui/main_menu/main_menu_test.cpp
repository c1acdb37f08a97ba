/*
 * Runs the menu against the real scene manager, loader and loading screen, stepping frames until
 * each stage has finished. The fixture builds the state a player would be in at the menu, with the
 * base and menu scenes loaded and nothing pending. The test then follows one slot choice from the
 * menu's creation to the end of the reload.
 */
#include "game/ui/main_menu/main_menu.h"

#include <gtest/gtest.h>

#include "game/core/save/game_save.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/scenes/load_initial_scene.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/quit_to_main_menu.h"
#include "game/core/scenes/scene_flow_test_support.h"

namespace game {
namespace {

class MainMenuTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    SetScenes({{"base", ""}, {"main_menu", ""}, {"start", ""}});
    engine::SceneManager::LoadScene("base", engine::LoadSceneMode::Additive);
    StepFrame();
    manager = MakeObject("manager")->AddComponent<DkSceneManager>();
    MakeObject("screen")->AddComponent<LoadingScreen>();
    loader = MakeObject("loader")->AddComponent<LoadInitialScene>();
    loader->startingScene = SceneContainer::SceneReference("start");
    // The menu scene goes through the manager because Update later unloads it there. Waiting until
    // nothing is still loading keeps this load from mixing with the one under test.
    manager->LoadUniqueSceneAdditiveAsync(DkSceneManager::kMainMenuScene, false, true);
    ASSERT_TRUE(StepUntil([&] { return Loaded("main_menu") && !manager->IsTryingToLoadAnything(); }, 400));
  }
  DkSceneManager* manager = nullptr;
  LoadInitialScene* loader = nullptr;
};

TEST_F(MainMenuTest, CreationEntersMenuModeAndASlotChoiceBringsTheSlotsScenesInBehindTheScreen) {
  auto* menu = MakeObject("menu")->AddComponent<MainMenu>();
  EXPECT_TRUE(QuitToMainMenu::quitting) << "menu mode from the menu's creation";
  EXPECT_TRUE(MainMenu::MainMenuOpen);
  EXPECT_FALSE(GameSave::CanSave());
  EXPECT_FALSE(LoadingScreen::IsShowing());

  menu->OnStartExplorationMode();
  EXPECT_TRUE(LoadingScreen::IsShowing()) << "the reload asks for the screen before the slot is read";
  EXPECT_EQ(GameSave::GetSaveSlot(), "EXPLORE");
  EXPECT_FALSE(MainMenu::MainMenuOpen);
  // StartSlot returns at once because loading is already set, so SetSaveSlot is not reached a
  // second time.
  menu->OnStartNormalGame();
  EXPECT_EQ(GameSave::GetSaveSlot(), "EXPLORE") << "a second choice while loading is ignored";

  // Taken as a baseline, since only the increase by one matters and not how many collections came
  // before.
  const int collections = GCManager::ForcedCollections();
  // Update clears waitingForSaveData and performs the swap in the same call, so the checks below
  // see its result before another frame runs.
  ASSERT_TRUE(StepUntil([&] { return !menu->waitingForSaveData; }, 100));
  // In the same frame: the menu scene goes, the new game's starting scene is asked for behind
  // the loading screen, the reload check takes over and a collection is forced.
  EXPECT_EQ(manager->mainLoadedScenes, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(manager->loadingScreenIsDesired);
  EXPECT_TRUE(QuitToMainMenu::instance().updateHandle.IsValid());
  EXPECT_EQ(GCManager::ForcedCollections(), collections + 1);

  ASSERT_TRUE(StepUntil([&] { return !QuitToMainMenu::quitting; }, 2000));
  EXPECT_TRUE(Loaded("start"));
  EXPECT_FALSE(Loaded("main_menu"));
  EXPECT_TRUE(GameSave::CanSave());
  EXPECT_TRUE(LoadingScreen::showSources.empty());
  // One finished reload also shows that the ignored second choice did not start another.
  EXPECT_EQ(QuitToMainMenu::instance().reloadsFinished, 1);
}

}  // namespace
}  // namespace game
