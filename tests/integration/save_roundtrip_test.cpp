// A save started from a frame runs through the reduced frame loop, writes the slot file, brings
// the normal loop back, and a fresh start reads every object back from the file.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/temp_folder.h"
#include "game/core/save/game_save.h"
#include "game/core/save/save_object_activator.h"
#include "game/core/timers/time_manager.h"
#include "game/core/updater/updater.h"
#include "tests/support/test_environment.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using namespace GameSave;

const Guid kInventoryGuid = GuidText::FromText("7a1938a3-b972-4a24-99d6-9426575cbeaa");
const Guid kActivatorGuid = GuidText::FromText("5a0c9e21-7f3b-4d8e-a1b2-c3d4e5f60718");

struct RoundTripItem {
  AERIE_STRUCT(RoundTripItem)
  static void Describe(engine::TypeBuilder<RoundTripItem>& t) {
    t.Field("itemCount", &RoundTripItem::itemCount, SaveElement);
    t.Field("itemPrefabName", &RoundTripItem::itemPrefabName, SaveElement);
  }
  int32_t itemCount = 0;
  std::string itemPrefabName;
};

// A persistent object saved by its members, loading at creation like the game's own.
class RoundTripInventory : public engine::Behaviour, public IGameSaveMainObjectAuto, public IGameSaveReload {
  AERIE_COMPONENT(RoundTripInventory, engine::Behaviour)
  static void Describe(engine::TypeBuilder<RoundTripInventory>& t) {
    t.Field("items", &RoundTripInventory::items, SaveElement);
    t.Field("currency", &RoundTripInventory::currency, SaveElement);
    t.Field("flags", &RoundTripInventory::flags, SaveElement);
    t.Field("regrowAt", &RoundTripInventory::regrowAt, SaveElement);
  }

 public:
  Guid guidBytes() const override { return kInventoryGuid; }
  std::string guidBase64() const override { return keyText; }
  void setGuidBase64(const std::string& text) override { keyText = text; }
  void Reload() override { loaded = Load(kInventoryGuid, *this, keyText); }

  std::vector<RoundTripItem> items;
  int32_t currency = 0;
  std::map<std::string, int32_t> flags;
  TimeManager::SaveableGlobalTime regrowAt;
  std::string keyText;
  bool loaded = false;

 protected:
  void Awake() override {
    loaded = Load(kInventoryGuid, *this, keyText);
    AddSaveObject(this);
    AddReload(this);
  }
  void OnDestroy() override { RemoveSaveObject(this); }
};

class SaveRoundTripTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { engine::DataFolders::SetPersistentDataPath(folder.Path()); }
  void TearDown() override { engine::DataFolders::Reset(); }

  // The start-up order of the game: the save service, its frame loop, the clock, then scene
  // objects as their scene wakes.
  void Boot() {
    ASSERT_TRUE(IsManagerReady());
    Initialize();
    TimeManager::instance().Initialize();
    auto* holder = MakeInactiveObject("inventory");
    inventory = holder->AddComponent<RoundTripInventory>();
    door = MakeObject("door");
    door->SetActive(false);
    auto* activatorHolder = MakeInactiveObject("door activator");
    activator = activatorHolder->AddComponent<SaveObjectActivator>();
    activator->guid_.SetGuid(kActivatorGuid);
    activator->target = door;
    activator->savesOnGameSave = true;
    holder->SetActive(true);
    activatorHolder->SetActive(true);
  }
  std::vector<uint8_t> SlotBytes() { return engine::File::ReadAllBytes(folder.File("NORMAL.sav")); }

  engine::TempFolder folder{"aerie-save-roundtrip"};
  RoundTripInventory* inventory = nullptr;
  SaveObjectActivator* activator = nullptr;
  engine::GameObject* door = nullptr;
};

TEST_F(SaveRoundTripTest, SaveThroughTheReducedLoopAndBack) {
  Boot();
  EXPECT_FALSE(inventory->loaded);
  inventory->items = {{2, "meat"}, {1, "egg"}};
  inventory->currency = 40;
  inventory->flags = {{"metBird", 1}, {"gate", 0}};
  inventory->regrowAt = TimeManager::SaveableGlobalTime(5000000000ull);
  door->SetActive(true);

  int updates = 0;
  bool started = false;
  Updater::instance()->AddUpdate([&] {
    ++updates;
    // A save point: asks first, then saves and writes.
    if (updates == 3 && CanSave()) started = SaveAndWriteToDisk();
  });
  StepFrames(3);
  ASSERT_TRUE(started);
  EXPECT_FALSE(CanSave());
  const float frozenAt = engine::Time::time();
  int framesUntilBack = 0;
  while (service().performingSave && framesUntilBack < 20) {
    StepFrame();
    ++framesUntilBack;
  }
  // The frame that saves the three objects, the frame that finds no more and writes the file,
  // and six wind-down frames.
  EXPECT_EQ(framesUntilBack, 8);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(engine::Time::time(), frozenAt);
  std::vector<uint8_t> written = SlotBytes();
  // The same state saves to the same bytes (no game time has passed since).
  ASSERT_TRUE(SaveAndWriteToDisk());
  StepFrames(8);
  EXPECT_EQ(SlotBytes(), written);
  StepFrame();
  EXPECT_EQ(updates, 4);
  EXPECT_GT(engine::Time::time(), frozenAt);

  // The game starts again on the same folder.
  engine::World::Reset();
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  Boot();
  EXPECT_TRUE(inventory->loaded);
  ASSERT_EQ(inventory->items.size(), 2u);
  EXPECT_EQ(inventory->items[0].itemPrefabName, "meat");
  EXPECT_EQ(inventory->items[1].itemCount, 1);
  EXPECT_EQ(inventory->currency, 40);
  EXPECT_EQ(inventory->flags.at("metBird"), 1);
  EXPECT_EQ(inventory->regrowAt.GlobalTime(), 5000000000ull);
  EXPECT_TRUE(door->activeSelf());
  // The clock goes on from the game time of the first run.
  EXPECT_EQ(TimeManager::instance().globalBaseTime, static_cast<uint64_t>(frozenAt * 1000.0f));

  // Nothing changed since the load and no time has passed: the file comes out the same.
  ASSERT_TRUE(SaveAndWriteToDisk());
  StepFrames(8);
  EXPECT_EQ(SlotBytes(), written);

  // A slot without a file empties what reloads; the saved slot brings it back.
  SetSaveSlot("EXPLORE");
  ReloadAll();
  EXPECT_FALSE(inventory->loaded);
  EXPECT_TRUE(inventory->items.empty());
  SetSaveSlot("NORMAL");
  ReloadAll();
  EXPECT_EQ(inventory->items.size(), 2u);
}

}  // namespace
}  // namespace game
