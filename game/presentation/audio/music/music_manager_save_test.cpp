// The music manager's saved walking index: written under its GUID, read when a manager is
// created and again when the save slot changes.
#include <gtest/gtest.h>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "game/core/save/game_save.h"
#include "game/presentation/audio/music/music_manager.h"
#include "game/presentation/audio/music/music_test_world.h"

namespace game {
namespace {

// Checks that the walking index outlives its manager and follows the save slot. The fixture points
// the save system at a temporary folder, a test moves the index through the static setter, and
// RunSave writes it. The value is then read back through Stored, a second manager or ReloadAll,
// with kGuid as the shared key.
const Guid kGuid = GuidText::FromText("5b0e2f61-7a3c-4d18-9e42-6c1d8a7b3f90");

class MusicManagerSaveTest : public testing::MusicTestWorld {
 protected:
  // The data path is set before Initialize and before the base world, so the save system starts on
  // the temporary folder.
  void SetUp() override {
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    GameSave::Initialize();
    MusicTestWorld::SetUp();
  }
  void TearDown() override { engine::DataFolders::Reset(); }

  void RunSave() {
    ASSERT_TRUE(GameSave::SaveAll(true));
    StepFrames(8);
  }
  // The default of -1 keeps a missing entry apart from a stored index 0.
  int Stored() {
    int32_t v = -1;
    GameSave::LoadField(kGuid, "", "currentDefaultWalkingConfig", v, int32_t{-1});
    return v;
  }

  engine::TempFolder folder{"aerie-music-save"};
};

TEST_F(MusicManagerSaveTest, WalkingIndexIsSavedUnderTheGuidAndReadByTheNextManager) {
  MusicManager* m = MakeManager({A, B, C}, kGuid);
  EXPECT_EQ(m->currentDefaultWalkingConfig, 0);
  MusicManager::SetDefaultWalkingConfig(C, true);
  RunSave();
  EXPECT_EQ(Stored(), 2);

  engine::Object::DestroyImmediate(m->gameObject());
  MusicManager* again = MakeManager({A, B, C}, kGuid);
  EXPECT_EQ(again->currentDefaultWalkingConfig, 2);
  EXPECT_EQ(MusicManager::GetCurrentWalkingConfig(), C);
}

TEST_F(MusicManagerSaveTest, ReloadReadsTheSlotAgainAndAnEmptySlotMeansTheFirstConfiguration) {
  MusicManager* m = MakeManager({A, B, C}, kGuid);
  MusicManager::SetDefaultWalkingConfig(B, false);
  RunSave();

  // Nothing was saved in this slot, so the reload must replace index 1 with 0 rather than keep it.
  GameSave::SetSaveSlot("EXPLORE");
  GameSave::ReloadAll();
  EXPECT_EQ(m->currentDefaultWalkingConfig, 0);

  GameSave::SetSaveSlot("NORMAL");
  GameSave::ReloadAll();
  EXPECT_EQ(m->currentDefaultWalkingConfig, 1);
}

TEST_F(MusicManagerSaveTest, DestroyedManagerIsNoLongerSavedOrReloaded) {
  MusicManager* m = MakeManager({A, B, C}, kGuid);
  MusicManager::SetDefaultWalkingConfig(B, false);
  engine::Object::DestroyImmediate(m->gameObject());
  RunSave();
  EXPECT_EQ(Stored(), -1);
  GameSave::ReloadAll();  // must not reach the destroyed manager
}

}  // namespace
}  // namespace game
