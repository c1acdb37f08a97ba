#include "game/core/save/save_object_activator.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_reader.h"
#include "game/core/save/game_save.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/save_test_support.h"

namespace game {
namespace {

using namespace GameSave;

const Guid kGuid = GuidText::FromText("3d7b4f10-1c2e-4a5b-9d8e-0f1a2b3c4d5e");

class SaveObjectActivatorTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    Initialize();
  }
  // An activator as its scene creates it: authored inactive, then woken.
  SaveObjectActivator* Create(bool defaultActive, bool savesOnGameSave = true, bool alwaysSaveImmediately = false,
                              bool persistent = false) {
    auto* targetObject = MakeObject("target");
    targetObject->SetActive(defaultActive);
    auto* holder = MakeInactiveObject("activator");
    auto* a = holder->AddComponent<SaveObjectActivator>();
    a->guid_.SetGuid(kGuid);
    a->target = targetObject;
    a->defaultActive = defaultActive;
    a->savesOnGameSave = savesOnGameSave;
    a->alwaysSaveImmediately = alwaysSaveImmediately;
    a->isInPersistentScene = persistent;
    holder->SetActive(true);
    return a;
  }
  void Unload(SaveObjectActivator* a) {
    engine::Object::DestroyImmediate(a->Target());
    engine::Object::DestroyImmediate(a->gameObject());
  }
  void RunSave() {
    ASSERT_TRUE(SaveAll(false));
    StepFrames(8);
  }
  // "TargetActive" of the record: 1, 0, or -1 when there is no record.
  int Stored() {
    int32_t v = -1;
    LoadField(kGuid, "", SaveObjectActivator::kTargetActiveField, v, int32_t{-1});
    return v;
  }
};

TEST_F(SaveObjectActivatorTest, SavedWhenChangedAndDeletedWhenBackToTheDefault) {
  auto* a = Create(false);
  RunSave();
  EXPECT_EQ(Stored(), -1);  // unchanged since creation: nothing written
  a->SetActiveDirect(true);
  RunSave();
  EXPECT_EQ(Stored(), 1);

  Unload(a);
  a = Create(false);
  EXPECT_TRUE(a->Target()->activeSelf());
  EXPECT_TRUE(a->loadedValue);
  a->SetActiveDirect(false);
  RunSave();
  EXPECT_EQ(Stored(), -1);  // the default needs no record
}

TEST_F(SaveObjectActivatorTest, UnchangedActivatorWritesNothingWhateverItsRecordHolds) {
  auto* a = Create(false);
  SaveField(kGuid, "", SaveObjectActivator::kTargetActiveField, true);
  a->SetTargetActive(false);  // as loaded
  RunSave();
  EXPECT_EQ(Stored(), 1);
}

TEST_F(SaveObjectActivatorTest, SwitchingAnUnloadedActivatorWritesAtOnce) {
  UnityGuidWrapper ref(kGuid);
  SaveObjectActivator::SetActive(ref, true);
  EXPECT_EQ(Stored(), 1);
  auto* a = Create(false);
  EXPECT_TRUE(a->Target()->activeSelf());

  // Loaded, not saving every switch: only the scene object changes now.
  SaveObjectActivator::SetActive(ref, false);
  EXPECT_FALSE(a->Target()->activeSelf());
  EXPECT_EQ(Stored(), 1);
  RunSave();
  EXPECT_EQ(Stored(), -1);
}

TEST_F(SaveObjectActivatorTest, WithoutSavingOnGameSaveTheRecordNeverFollows) {
  auto* a = Create(false, false);
  UnityGuidWrapper ref(kGuid);
  SaveObjectActivator::SetActive(ref, true);
  EXPECT_TRUE(a->Target()->activeSelf());
  RunSave();
  EXPECT_EQ(Stored(), -1);

  Unload(a);
  auto* immediate = Create(false, false, true);
  SaveObjectActivator::SetActive(ref, true);
  EXPECT_EQ(Stored(), 1);
  EXPECT_TRUE(immediate->Target()->activeSelf());
}

TEST_F(SaveObjectActivatorTest, SaveDataOnlyWaitsForTheNextLoad) {
  auto* a = Create(false);
  a->SetActiveSaveDataOnly(true);
  EXPECT_FALSE(a->Target()->activeSelf());
  Unload(a);
  a = Create(false);
  EXPECT_TRUE(a->Target()->activeSelf());
}

TEST_F(SaveObjectActivatorTest, EditorResetReturnsTheTargetToTheDefault) {
  struct Case {
    bool alwaysSaveImmediately;
    bool switchedOn;  // the target differs from the default (off) before the reset
    int stored;       // "TargetActive" afterwards, -1 for no record
  };
  const Case cases[] = {
      {true, true, 0},    // switched through SetActiveDirect, which writes at once
      {false, true, -1},  // switched, but only the scene object changes
      {true, false, -1},  // already at the default: nothing to do, nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "immediate " << c.alwaysSaveImmediately << " on " << c.switchedOn);
    auto* a = Create(false, false, c.alwaysSaveImmediately);
    a->SetTargetActive(c.switchedOn);
    a->Reset();
    EXPECT_FALSE(a->Target()->activeSelf());
    EXPECT_EQ(Stored(), c.stored);
    DeleteSaveObject(nullptr, kGuid, "");
    Unload(a);
  }
}

TEST_F(SaveObjectActivatorTest, ReloadShowsTheNewSlotAndSavesASwitchBackToTheStateAtCreation) {
  // NORMAL holds the target on; EXPLORE has no record.
  auto* a = Create(false, true, false, true);
  a->SetActiveDirect(true);
  ASSERT_TRUE(SaveAll(true));
  StepFrames(8);

  SetSaveSlot("EXPLORE");
  ReloadAll();
  EXPECT_FALSE(a->Target()->activeSelf());

  SetSaveSlot("NORMAL");
  ReloadAll();
  EXPECT_TRUE(a->Target()->activeSelf());
  // Back on NORMAL: switching off must reach the record although off is the state the
  // activator had when it was created.
  a->SetActiveDirect(false);
  RunSave();
  EXPECT_EQ(Stored(), -1);
}

TEST_F(SaveObjectActivatorTest, ImmediateWritesOfAVisitSurviveOnlyPickingTheSameSlotAgain) {
  UnityGuidWrapper ref(kGuid);
  SaveObjectActivator::SetActive(ref, true);
  SetSaveSlot("NORMAL");  // no file yet: the tables stay
  EXPECT_EQ(Stored(), 1);
  SetSaveSlot("EXPLORE");
  SetSaveSlot("NORMAL");
  EXPECT_EQ(Stored(), -1);
}

TEST_F(SaveObjectActivatorTest, DestroyedActivatorLeavesTheRegistriesBehind) {
  auto* a = Create(false, true, false, true);
  Unload(a);
  EXPECT_TRUE(service().allSaveObjects.empty());
  EXPECT_TRUE(service().reloadObjects.empty());
  ReloadAll();
  RunSave();
}

TEST_F(SaveObjectActivatorTest, BuiltFromSceneContentItLoadsItsRecordWhenWoken) {
  SaveField(kGuid, "", SaveObjectActivator::kTargetActiveField, true);
  engine::BuiltObjects built = engine::SceneReader::Build("activator scene", R"(
objects:
  - id: 1
    name: Gate
    active: false
  - id: 2
    name: GateSwitch
    components:
      - type: SaveObjectActivator
        fields:
          guid: {guid: "3d7b4f10-1c2e-4a5b-9d8e-0f1a2b3c4d5e"}
          target: {ref: 1}
          savesOnGameSave: true
)",
                                                          nullptr);
  engine::SceneReader::Activate(built);
  ASSERT_EQ(built.objects.size(), 2u);
  auto* a = built.objects[1]->GetComponent<SaveObjectActivator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->guid(), kGuid);
  EXPECT_TRUE(built.objects[0]->activeSelf());
  EXPECT_EQ(GlobalReference::GlobalReferences::Get<SaveObjectActivator>(kGuid), a);
  EXPECT_EQ(service().allSaveObjects.size(), 1u);
}

}  // namespace
}  // namespace game
