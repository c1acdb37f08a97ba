// A self-saving damageable writes its defeat into its record the moment it happens, and one
// made later with the same GUID comes back defeated, quietly: no events and no trophy.

#include "game/player/damage/damageable_auto_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "engine/object/game_object.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/save/game_save.h"
#include "game/story/trophies/trophy_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

constexpr const char* kStoneGuid = "5b1e7c3a-2d4f-4a6b-8c9d-0e1f2a3b4c5d";

// Each test works on a save system and trophy list prepared in SetUp, with the save data in a
// temporary folder.
class DamageableAutoSaveTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The data path is set before the save system initialises, so that the test's records land in
    // the temporary folder.
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    GameSave::Initialize();
    TrophyManager::instance()->ClearAwards();
  }
  void TearDown() override {
    engine::DataFolders::Reset();
    WorldTest::TearDown();
  }
  struct Stone {
    DamageableAutoSave* damageable;
    engine::GameObject* intact;
    engine::GameObject* shell;
  };
  // A stone with its GUID whose events are recorded under `tag`, created active.
  Stone MakeStone(const std::string& tag, bool saveImmediate) {
    // The object stays inactive until everything is set, because waking registers it, loads by
    // GUID and reads saveImmediate. Fields set after activation would come too late for that.
    engine::GameObject* go = MakeInactiveObject("cracked stone");
    auto* d = go->AddComponent<DamageableAutoSave>();
    d->guid_ = UnityGuidWrapper(GuidText::FromText(kStoneGuid));
    d->saveImmediate = saveImmediate;
    // A single bird hit raises the damage from 0 to 1, so one call defeats.
    d->damagePercentPerBirdHit = 1.0f;
    d->defeatTrophy = TrophyManager::DEFEATSENTRY;
    Stone s{d, MakeObject("intact"), MakeObject("shell")};
    d->deactivateOnDefeated = {s.intact};
    d->deactivateOnLoadDefeated = s.shell;
    // Added before activation, so an event raised while the record loads would be caught too.
    d->OnDefeated.Add([this, tag](Damageable*) { events.push_back(tag + " defeated"); });
    go->SetActive(true);
    return s;
  }
  static bool Registered(Damageable* d) {
    const auto& all = GameSave::service().allSaveObjects;
    // The cast gives the pointer the save interface's type, which is needed to match it against
    // the registered list, as a damageable has several bases.
    return std::find(all.begin(), all.end(), static_cast<GameSave::IGameSaveMainObjectBase*>(d)) != all.end();
  }
  // Asks the save system and not the component, which tells a defeat that was written from one
  // held only in memory.
  static bool SavedDefeated() {
    bool value = false;
    GameSave::LoadField(GuidText::FromText(kStoneGuid), "", "defeated", value, false);
    return value;
  }
  engine::TempFolder folder{"damageable"};
  std::vector<std::string> events;
};

TEST_F(DamageableAutoSaveTest, ADefeatIsWrittenAtOnceAndComesBackQuietly) {
  Stone first = MakeStone("first", true);
  EXPECT_FALSE(first.damageable->defeated()) << "no record: not defeated";
  EXPECT_FALSE(first.damageable->enabled());
  EXPECT_EQ(GlobalReference::GlobalReferences::Get<Damageable>(GuidText::FromText(kStoneGuid)), first.damageable);
  EXPECT_FALSE(SavedDefeated());
  first.damageable->OnBirdHit();
  EXPECT_TRUE(SavedDefeated()) << "written at the defeat, outside any save pass";
  EXPECT_EQ(TrophyManager::instance()->awarded().size(), 1u);
  // The first stone must be gone before another takes its GUID; the frame after this call lets the
  // destruction complete.
  engine::Object::Destroy(first.damageable->gameObject());
  StepFrame();

  // Emptied so that an award found later could only come from loading the second stone.
  TrophyManager::instance()->ClearAwards();
  Stone second = MakeStone("second", true);
  EXPECT_TRUE(second.damageable->defeated());
  EXPECT_FALSE(second.damageable->enabled());
  EXPECT_FALSE(second.shell->activeSelf());
  EXPECT_TRUE(second.intact->activeSelf()) << "loading touches only deactivateOnLoadDefeated";
  EXPECT_EQ(events, (std::vector<std::string>{"first defeated"}));
  EXPECT_TRUE(TrophyManager::instance()->awarded().empty());
  second.damageable->OnBirdHit();
  EXPECT_EQ(events.size(), 1u) << "a loaded defeat stays final";
}

TEST_F(DamageableAutoSaveTest, WithoutSaveImmediateTheDefeatWaitsForASavePass) {
  // Without saveImmediate no handler calls Save on defeat, so the component is defeated while its
  // record still says otherwise.
  Stone stone = MakeStone("stone", false);
  stone.damageable->OnBirdHit();
  EXPECT_TRUE(stone.damageable->defeated());
  EXPECT_FALSE(SavedDefeated());
  EXPECT_TRUE(Registered(stone.damageable));
  ASSERT_TRUE(GameSave::SaveAll(false));
  // The record is read only after several frames, which gives the save pass time to reach this
  // object.
  StepFrames(8);
  EXPECT_TRUE(SavedDefeated()) << "a registered save object is written by the save pass";
  // Destroys at once, so the list can be checked on the next line without stepping a frame.
  engine::Object::DestroyImmediate(stone.damageable->gameObject());
  EXPECT_TRUE(GameSave::service().allSaveObjects.empty()) << "unregistered when destroyed";
}

}  // namespace
}  // namespace game
