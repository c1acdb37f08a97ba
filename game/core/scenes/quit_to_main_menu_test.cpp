/*
 * Drives the quit and reload flow frame by frame against a scene manager and loading screen, with
 * lists and counters recording what the hooks do. The fixture wires the hooks and loads an empty
 * base scene; tests then call the flow's static entry points and step until its counters or the
 * blocker lists show the result. Two helpers judge menu mode as a whole.
 */
#include "game/core/scenes/quit_to_main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_inventory.h"
#include "game/player/teleport/player_teleport.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/vr_input/hands/player_grab_object.h"

namespace game {
namespace {

// The whistle is above the core: the tools hook below records its blockers here, as the top
// module hands them to the whistle.
std::vector<const void*> whistleBlockers;

// Counts calls of the respawn hook; ClearStandIns sets it back to zero.
int respawns = 0;

// The switches of the stand-ins of later subsystems are plain statics: start each test clean.
void ClearStandIns() {
  PlayerTeleport::immobilizers.clear();
  PlayerTeleport::cages.clear();
  PlayerToolMelee::batonMenuModeObjects.clear();
  whistleBlockers.clear();
  PlayerGrabObject::blockers.clear();
  PanelUIRoot::defaultPanelBlockers.clear();
  HintManager::stops = 0;
  respawns = 0;
}

class QuitToMainMenuTest : public scene_flow_test::SceneFlowTest {
 protected:
  // The hooks are set before a flow runs, because the flow silently skips an empty hook and the
  // menu mode check would then fail.
  void SetUp() override {
    SceneFlowTest::SetUp();
    ClearStandIns();
    // The hatchling's flight limiter, as the top module wires it.
    QuitToMainMenu::mainMenuBlocking = [this](bool blocking) { mainMenuBlocking = blocking; };
    // The player's state, as the top module wires it.
    QuitToMainMenu::clearPlayerInventory = [] { PlayerInventory::instance().ClearAll(); };
    QuitToMainMenu::respawnPlayer = [] { ++respawns; };
    // The hands' tools, as the top module wires them.
    QuitToMainMenu::handToolsMenuMode = [](const void* key, bool menuMode) {
      if (menuMode) {
        PlayerToolMelee::AddBatonMenuModeObject(key);
        PlayerGrabObject::AddBlocker(key);
        // A repeated request with the same key leaves one entry.
        if (std::find(whistleBlockers.begin(), whistleBlockers.end(), key) == whistleBlockers.end()) {
          whistleBlockers.push_back(key);
        }
      } else {
        PlayerToolMelee::RemoveBatonMenuModeObject(key);
        PlayerGrabObject::RemoveBlocker(key);
        std::erase(whistleBlockers, key);
      }
    };
    SetScenes({{"base", ""}, {"world", ""}, {"main_menu", ""}});
    engine::SceneManager::LoadScene("base", engine::LoadSceneMode::Additive);
    StepFrame();
    MakeObject("screen")->AddComponent<LoadingScreen>();
    manager = MakeObject("manager")->AddComponent<DkSceneManager>();
  }
  // The hooks are static and one captures this fixture, so they must be emptied before the fixture
  // is destroyed.
  void TearDown() override {
    ClearStandIns();
    QuitToMainMenu::handToolsMenuMode = nullptr;
    QuitToMainMenu::mainMenuBlocking = nullptr;
    QuitToMainMenu::clearPlayerInventory = nullptr;
    QuitToMainMenu::respawnPlayer = nullptr;
    SceneFlowTest::TearDown();
  }
  // Requires all the blockers together with the flag, so one missing call in MenuLoaded turns it
  // false. NoBlockers is not its negation: with only some blockers lifted, both are false.
  static bool MenuMode() {
    return QuitToMainMenu::quitting && !GameSave::CanSave() && PlayerTeleport::Immobilized() &&
           PlayerToolMelee::InMenuMode() && !whistleBlockers.empty() && PlayerGrabObject::Blocked() &&
           !PanelUIRoot::defaultPanelBlockers.empty();
  }
  static bool NoBlockers() {
    return !QuitToMainMenu::quitting && GameSave::CanSave() && !PlayerTeleport::Immobilized() &&
           !PlayerToolMelee::InMenuMode() && whistleBlockers.empty() && !PlayerGrabObject::Blocked() &&
           PanelUIRoot::defaultPanelBlockers.empty();
  }
  DkSceneManager* manager = nullptr;
  bool mainMenuBlocking = false;
};

TEST_F(QuitToMainMenuTest, QuitSwapsTheWorldForTheMenuBehindTheLoadingScreenOnce) {
  manager->LoadUniqueSceneAdditiveAsync("world", false, true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("world"); }, 50));
  // A non-zero amount, so the later zero proves the inventory was emptied.
  PlayerInventory::instance().currency = 12;

  QuitToMainMenu::Quit();
  EXPECT_TRUE(MenuMode());
  EXPECT_TRUE(mainMenuBlocking);
  EXPECT_EQ(HintManager::stops, 1);
  EXPECT_EQ(PlayerInventory::instance().currency, 0);
  EXPECT_TRUE(LoadingScreen::IsShowing());
  QuitToMainMenu::Quit();
  EXPECT_EQ(HintManager::stops, 1) << "a second quit does nothing";

  // The counter rises only when the menu-load check finishes, after the swap, the release and the
  // countdown.
  ASSERT_TRUE(StepUntil([&] { return QuitToMainMenu::instance().menuLoadsFinished == 1; }, 1000));
  EXPECT_TRUE(Loaded("main_menu"));
  EXPECT_FALSE(Loaded("world"));
  EXPECT_TRUE(LoadingScreen::showSources.empty());
  EXPECT_TRUE(MenuMode()) << "menu mode lasts until a slot has been read";
  EXPECT_GE(GCManager::ForcedCollections(), 1);
}

// Enters through MenuLoaded rather than Quit, so no menu-load check is registered and no menu
// scene loads; the frames can then be counted exactly.
TEST_F(QuitToMainMenuTest, TheReloadCheckLiftsMenuModeOnTheFourthPassAfterTheReleaseWithTheCollectionOnTheFirst) {
  QuitToMainMenu::MenuLoaded();
  ASSERT_TRUE(MenuMode());
  QuitToMainMenu::StartReload();
  EXPECT_TRUE(LoadingScreen::IsShowing());
  // Nothing loads: the release starts on the first pass and is done on the next.
  QuitToMainMenu::Reloading();
  QuitToMainMenu::Reloading();  // registered once
  StepFrame();
  ASSERT_NE(QuitToMainMenu::instance().unloadAssetsOp, nullptr);
  const int gcBefore = GCManager::ForcedCollections();
  StepFrame();  // first pass that finds the release done
  EXPECT_EQ(GCManager::ForcedCollections(), gcBefore + 1);
  // Countdown values 1 and 0 use up these two frames; menu mode ends on the next, when the value
  // is -1.
  StepFrames(2);
  EXPECT_TRUE(MenuMode());
  StepFrame();
  EXPECT_TRUE(NoBlockers());
  EXPECT_FALSE(mainMenuBlocking);
  EXPECT_EQ(respawns, 1);
  EXPECT_FALSE(QuitToMainMenu::instance().updateHandle.IsValid());
  EXPECT_TRUE(LoadingScreen::showSources.empty());
}

// Covers the overlap of the two flows: Reloading finds the menu-load check's handle, marks the
// reload as pending, and that check hands over when it finishes.
TEST_F(QuitToMainMenuTest, ASlotChosenBeforeTheMenuHasSettledStillEndsMenuModeAndKeepsTheScreenUp) {
  manager->LoadUniqueSceneAdditiveAsync("world", false, true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("world"); }, 50));
  QuitToMainMenu::Quit();
  ASSERT_TRUE(StepUntil([&] { return Loaded("main_menu"); }, 200));
  ASSERT_TRUE(QuitToMainMenu::instance().updateHandle.IsValid()) << "the menu-load check still runs";

  // The menu's slot choice, while the menu-load check still waits for the settle time.
  QuitToMainMenu::StartReload();
  manager->UnloadScene("main_menu");
  manager->LoadUniqueSceneAdditiveAsync("world", false, true);
  QuitToMainMenu::Reloading();
  // Sampled on each step, since a screen that drops and returns would not show in the final state.
  bool screenDroppedEarly = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (QuitToMainMenu::quitting && !LoadingScreen::IsShowing()) screenDroppedEarly = true;
        return NoBlockers();
      },
      2000));
  EXPECT_FALSE(screenDroppedEarly) << "the slot's request keeps the screen up until menu mode ends";
  // Both counters at one show that the two checks ran in turn and each finished a single time.
  EXPECT_EQ(QuitToMainMenu::instance().menuLoadsFinished, 1);
  EXPECT_EQ(QuitToMainMenu::instance().reloadsFinished, 1);
  EXPECT_TRUE(Loaded("world"));
  EXPECT_TRUE(LoadingScreen::showSources.empty());
  EXPECT_FALSE(QuitToMainMenu::instance().updateHandle.IsValid());
}

// Reloading registers the reload check while the world scene is still loading, so the wait at the
// top of WaitForLoadsAndRelease is what holds it.
TEST_F(QuitToMainMenuTest, TheChecksWaitForLoadsAndForActivation) {
  manager->LoadUniqueSceneAdditiveAsync("world", false, true);
  QuitToMainMenu::MenuLoaded();
  QuitToMainMenu::Reloading();
  StepFrames(4);
  EXPECT_EQ(QuitToMainMenu::instance().unloadAssetsOp, nullptr) << "nothing starts while a scene loads";
  ASSERT_TRUE(StepUntil([&] { return NoBlockers(); }, 1000));
  EXPECT_FALSE(manager->IsTryingToLoadAnything());
}

}  // namespace
}  // namespace game
