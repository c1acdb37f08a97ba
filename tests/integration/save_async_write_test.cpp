// A save of a few thousand objects through the reduced loop: the objects over many 6 ms
// slices, the file encoded in more of them and written by the save's writer thread. The same
// save takes the same frames and bytes on every run, however long the disk takes, and an
// application quit while the file is being written leaves a whole file that the next start
// reads back.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/temp_folder.h"
#include "engine/object/application.h"
#include "game/core/save/game_save.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/timers/time_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using namespace GameSave;

// A field plot's saved state, saved by its members and read back when it wakes.
class SavedPlot : public engine::Behaviour, public IGameSaveMainObjectAuto {
  AERIE_COMPONENT(SavedPlot, engine::Behaviour)
  static void Describe(engine::TypeBuilder<SavedPlot>& t) {
    t.Field("plantedPrefab", &SavedPlot::plantedPrefab, SaveElement);
    t.Field("growth", &SavedPlot::growth, SaveElement);
    t.Field("harvests", &SavedPlot::harvests, SaveElement);
  }

 public:
  Guid guidBytes() const override { return key; }
  std::string guidBase64() const override { return keyText; }
  void setGuidBase64(const std::string& text) override { keyText = text; }

  Guid key{};
  std::string keyText;
  std::string plantedPrefab;
  float growth = 0;
  int32_t harvests = 0;
  bool loaded = false;

 protected:
  void Awake() override { AddSaveObject(this); }
  void OnDestroy() override { RemoveSaveObject(this); }
};

constexpr int kPlots = 4000;

class SaveAsyncWriteTest : public aerie::testing::WorldTest {
 protected:
  void TearDown() override {
    engine::Application::ClearQuitRequest();
    engine::DataFolders::Reset();
  }
  // A start of the game on the folder: the save service, its loop, the clock, the plots.
  void Boot() {
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    Initialize();
    TimeManager::instance().Initialize();
    plots.clear();
    for (int i = 0; i < kPlots; ++i) {
      auto* go = MakeInactiveObject("plot");
      auto* plot = go->AddComponent<SavedPlot>();
      for (int b = 0; b < 4; ++b) plot->key[static_cast<size_t>(b)] = static_cast<uint8_t>((i + 1) >> (8 * b));
      plot->key[15] = 0x77;
      plot->loaded = Load(plot->key, *plot, plot->keyText);
      go->SetActive(true);
      plots.push_back(plot);
    }
  }
  void Grow(int season) {
    for (int i = 0; i < kPlots; ++i) {
      plots[static_cast<size_t>(i)]->plantedPrefab = "plant_" + std::to_string((i + season) % 40);
      plots[static_cast<size_t>(i)]->growth = static_cast<float>(i % 100) / 100.0f + static_cast<float>(season);
      plots[static_cast<size_t>(i)]->harvests = i * season;
    }
  }
  // Frames from the save's start until the normal loop is back.
  int SaveAndCountFrames() {
    EXPECT_TRUE(SaveAndWriteToDisk());
    int frames = 0;
    while (service().performingSave && frames < 10000) {
      StepFrame();
      ++frames;
    }
    return frames;
  }
  std::vector<uint8_t> SlotBytes() { return engine::File::ReadAllBytes(folder.File("NORMAL.sav")); }

  engine::TempFolder folder{"aerie-save-async"};
  std::vector<SavedPlot*> plots;
};

TEST_F(SaveAsyncWriteTest, TheSameSaveTakesTheSameFramesAndBytesHoweverLongTheDiskTakes) {
  std::vector<int> frames;
  std::vector<std::vector<uint8_t>> bytes;
  for (int run = 0; run < 3; ++run) {
    engine::World::Reset();
    engine::File::Delete(folder.File("NORMAL.sav"));
    Boot();
    Grow(2);
    if (run == 2) {
      // A slow disk: the writer thread takes a tenth of a second over the file.
      GameSaveReadWriteFile::writerStartsForTests = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
    }
    frames.push_back(SaveAndCountFrames());
    GameSaveReadWriteFile::writerStartsForTests = nullptr;
    EXPECT_FALSE(service().lastSaveWriteFailed);
    bytes.push_back(SlotBytes());
  }
  // The objects take dozens of slices, and the file a few more than the usual wind-down.
  EXPECT_GT(frames[0], 1 + kWindDownFrames + 20);
  EXPECT_EQ(frames[1], frames[0]) << frames[0];
  EXPECT_EQ(frames[2], frames[0]);
  EXPECT_EQ(bytes[1], bytes[0]);
  EXPECT_EQ(bytes[2], bytes[0]);
}

TEST_F(SaveAsyncWriteTest, AnApplicationQuitDuringTheWriteLeavesAWholeFileForTheNextStart) {
  Boot();
  Grow(1);
  SaveAndCountFrames();
  const std::vector<uint8_t> first = SlotBytes();
  Grow(5);
  ASSERT_TRUE(SaveAndWriteToDisk());
  // The app's loop: frames until a quit is asked for, then the world quits. The quit comes in
  // the first frame that has the file's encoding under way.
  auto& file = static_cast<GameSaveReadWriteFile&>(backend());
  int frames = 0;
  while (!engine::Application::quitRequested() && frames < 10000) {
    StepFrame();
    ++frames;
    if (file.asyncWriteUnderWay()) engine::Application::Quit();
  }
  ASSERT_TRUE(engine::Application::quitRequested());
  ASSERT_TRUE(service().performingSave);
  ASSERT_FALSE(file.asyncWriteOnWriterThread());  // still encoding
  world().Quit();
  EXPECT_NE(SlotBytes(), first);
  EXPECT_FALSE(service().lastSaveWriteFailed);

  engine::World::Reset();
  engine::Application::ClearQuitRequest();
  Boot();
  for (int i = 0; i < kPlots; i += 397) {
    SCOPED_TRACE(i);
    const SavedPlot& plot = *plots[static_cast<size_t>(i)];
    EXPECT_TRUE(plot.loaded);
    EXPECT_EQ(plot.plantedPrefab, "plant_" + std::to_string((i + 5) % 40));
    EXPECT_EQ(plot.harvests, i * 5);
  }
}

}  // namespace
}  // namespace game
