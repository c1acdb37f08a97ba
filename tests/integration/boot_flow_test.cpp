// The boot flow on the bundled content: the first scene, start-up, the main menu, a slot, a
// short play, a save, the quit to the main menu and the other slot; the order of what happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/temp_folder.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/quit_to_main_menu.h"
#include "game/core/startup/boot_session.h"
#include "game/core/startup/pre_startup.h"
#include "game/player/player_state/player_spawning.h"
#include "game/player/teleport/player_teleport.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Action = BootSession::Action;
using Kind = BootSession::ActionKind;

// Drives a scripted session of menu, play, save and quit actions through real engine frames, then
// checks the recorded events and the state left behind. Each test lists its actions, steps the
// session until it ends, and compares the event log in order before looking at scenes, slot and
// flags. One test covers an ordinary visit to two slots. The other edits a saved scene list on
// disk, restarts the engine on the same folder and expects loading to finish regardless. Both rely
// on the data path pointing at the fixture's folder before a session begins.
class BootFlowTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { engine::DataFolders::SetPersistentDataPath(folder.Path()); }
  void TearDown() override {
    // The spawn flag is static and outlives the fixture, so it is cleared here to keep one test's
    // spawn from carrying into the next.
    PlayerSpawning::SetSpawnSucceededForTests(false);
    engine::DataFolders::Reset();
  }

  // Runs the session to its end; false when it did not end within `maxFrames`.
  bool Run(BootSession& session, int maxFrames = 20000) {
    session.Begin();
    for (int i = 0; i < maxFrames; ++i) {
      // The frame is stepped before the session advances, so each advance sees what that frame
      // did. A false return from Advance means the script has ended.
      StepFrame();
      if (!session.Advance()) return true;
    }
    // This failure is non-fatal and names the step that hung; the caller's ASSERT_TRUE on the
    // result is what stops the test.
    ADD_FAILURE() << "still waiting for " << session.waitingFor();
    return false;
  }
  // The events must appear in this order (others may come between them).
  static void ExpectInOrder(const BootSession& session, const std::vector<std::string>& order) {
    int at = 0;
    for (const std::string& what : order) {
      const int found = session.IndexOf(what, at);
      ASSERT_GE(found, 0) << "\"" << what << "\" did not happen after event " << at;
      // Searching resumes past the match, so a name listed twice needs two separate events. If
      // "loaded main_menu" is found at 4, its second listing can match from 5 onward only.
      at = found + 1;
    }
  }
  static std::vector<std::string> Loads(const BootSession& session) {
    std::vector<std::string> out;
    for (const auto& e : session.events()) {
      if (e.what.rfind("loaded ", 0) == 0) out.push_back(e.what.substr(7));
    }
    return out;
  }

  // The test framework builds a new fixture for each test, so tests never share saves, while two
  // sessions inside one test do.
  engine::TempFolder folder{"aerie-boot-flow"};
};

TEST_F(BootFlowTest, BootMenuSlotPlaySaveQuitAndTheOtherSlot) {
  BootSession session({{Kind::PickSlot, "NORMAL"},
                       {Kind::Play, "", 1.0f},
                       {Kind::Save},
                       {Kind::QuitToMenu},
                       {Kind::PickSlot, "EXPLORE"},
                       {Kind::Play, "", 0.5f}});
  ASSERT_TRUE(Run(session));
  // Errors and exceptions fail the test; other log types, such as warnings, are tolerated.
  for (const auto& e : log.Entries()) {
    EXPECT_TRUE(e.type != engine::LogType::Error && e.type != engine::LogType::Exception) << e.message;
  }

  ExpectInOrder(session, {"first scene",
                          "loaded startup",
                          "services started",
                          "loaded LightingScene",
                          "loaded main_menu",
                          "menu mode",
                          "menu ready",
                          "pick NORMAL",
                          "unload main_menu",
                          "loaded meadow",
                          "world ready",
                          "spawned",
                          "played",
                          "save NORMAL",
                          "saved NORMAL.sav",
                          "quit to menu",
                          "unload meadow",
                          "loaded main_menu",
                          "menu ready",
                          "pick EXPLORE",
                          "unload main_menu",
                          "loaded meadow",
                          "world ready",
                          "played",
                          "done"});
  // The search starts just past the first "spawned", so -1 means the EXPLORE game added no second
  // one. The order check above has already required the first.
  EXPECT_EQ(session.IndexOf("spawned", session.IndexOf("spawned") + 1), -1) << "one first spawn only";
  // EXPLORE is played but has no Save action, so only NORMAL's file may appear.
  EXPECT_EQ(session.savesWritten(), (std::vector<std::string>{"NORMAL.sav"}));

  // The start-up scenes stay, the first scene went at the first spawn, the world is the
  // starting scene of the new EXPLORE game.
  for (const char* s : {"startup", "LightingScene", "meadow"}) {
    EXPECT_TRUE(engine::SceneManager::GetSceneByName(s)->isLoaded()) << s;
  }
  EXPECT_FALSE(engine::SceneManager::GetSceneByName("PreStartup")->isLoaded());
  EXPECT_FALSE(engine::SceneManager::GetSceneByName("main_menu")->isLoaded());
  EXPECT_EQ(PreStartup::instance(), nullptr);
  EXPECT_EQ(GameSave::GetSaveSlot(), "EXPLORE");
  // The comparison is exact: a meadow entry left over from the NORMAL game would make two and
  // fail.
  EXPECT_EQ(DkSceneManager::instance()->mainLoadedScenes, (std::vector<std::string>{"meadow"}));
  EXPECT_FALSE(PlayerTeleport::Immobilized()) << "menu mode is lifted";
  EXPECT_TRUE(GameSave::CanSave());
  // This is the exact number of the scene's root objects, so adding or removing one in the content
  // means updating it.
  EXPECT_EQ(engine::SceneManager::GetSceneByName("meadow")->rootCount(), 32);
  auto* lookout = engine::GameObject::Find("Lookout");
  ASSERT_NE(lookout, nullptr) << "the expensive root was woken";
}

TEST_F(BootFlowTest, ASavedSetWithARefusedSceneStillFinishesTheFlowsBehindTheLoadingScreen) {
  // The first run saves its world; the saved set then gets a scene the build does not have.
  {
    BootSession first({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 0.2f}, {Kind::Save}});
    ASSERT_TRUE(Run(first));
    // Makes sure a save was really written before it is altered below.
    ASSERT_EQ(first.savesWritten().size(), 1u);
    DkSceneManager* manager = DkSceneManager::instance();
    manager->mainLoadedScenes.push_back("gone_forest");
    // The edited list has to be stored and then written to disk before the engine reset, because
    // the next boot starts from the folder's contents.
    GameSave::Save(manager->guidBytes(), *manager, manager->guidBase64());
    GameSave::WriteToDisk();
  }
  aerie::testing::ResetEngineState();
  // Using the same folder again is what makes NORMAL load the edited scene list.
  engine::DataFolders::SetPersistentDataPath(folder.Path());

  // NORMAL is picked twice with no Save between, so the missing scene is met both after a fresh
  // boot and after a return from the menu.
  BootSession session({{Kind::PickSlot, "NORMAL"},
                       {Kind::Play, "", 0.2f},
                       {Kind::QuitToMenu},
                       {Kind::PickSlot, "NORMAL"},
                       {Kind::Play, "", 0.2f}});
  // Reaching the end is itself a main check: a flow waiting forever on the refused scene would use
  // up the frame limit.
  ASSERT_TRUE(Run(session));
  // An exception is expected here, so this test does not scan the log for errors as the first one
  // does.
  EXPECT_TRUE(LoggedException("Cannot load scene gone_forest"));
  ExpectInOrder(session, {"pick NORMAL", "refused gone_forest", "loaded meadow", "world ready", "quit to menu",
                          "loaded main_menu", "pick NORMAL", "refused gone_forest", "loaded meadow", "world ready"});
  // Neither a pending load nor the quitting flag may survive the refusals.
  EXPECT_FALSE(DkSceneManager::instance()->IsTryingToLoadAnything());
  EXPECT_FALSE(QuitToMainMenu::quitting);
}

}  // namespace
}  // namespace game
