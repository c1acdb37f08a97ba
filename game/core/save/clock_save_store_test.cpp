/*
 * Checks the clock's saved record through the real save service: a known file is read and written
 * back byte for byte, and the clock's base time survives saves, reloads and a slot change.
 */
#include "game/core/save/clock_save_store.h"

#include <gtest/gtest.h>

#include "game/core/save/game_save.h"
#include "game/core/save/save_test_support.h"
#include "game/core/timers/time_manager.h"

namespace game::GameSave {
namespace {

class ClockSaveTest : public SaveFolderTest {
 protected:
  void StartClock() {
    ASSERT_TRUE(IsManagerReady());  // the first scene brings the service up before the clock
    Initialize();
    TimeManager::instance().Initialize();
  }
  int32_t Field(const char* name) {
    // The -1 is what a test sees when the field is missing.
    int32_t v = -1;
    LoadField(TimeManager::guid, "", name, v, int32_t{-1});
    return v;
  }
};

TEST_F(ClockSaveTest, TheClockReadsItsRecordAndSavesTheSixtyByteExample) {
  WriteFile("NORMAL.sav", kClockExample);
  StartClock();
  TimeManager& clock = TimeManager::instance();
  EXPECT_EQ(clock.globalBaseTime, 5000u);
  EXPECT_EQ(clock.guidBase64, "fBbPAt1jfUaL9WqjCw22qw==");
  EXPECT_EQ(service().allSaveObjects.size(), 1u);
  EXPECT_EQ(service().reloadObjects.size(), 1u);

  DeleteAll();
  ASSERT_TRUE(SaveAndWriteToDisk());
  StepFrames(7);
  EXPECT_EQ(ReadFile("NORMAL.sav"), kClockExample);
}

TEST_F(ClockSaveTest, HalvesOfLargeReadingsAndReloads) {
  StartClock();
  TimeManager& clock = TimeManager::instance();
  EXPECT_EQ(clock.globalBaseTime, 0u);
  clock.globalBaseTime = 3000000000ull;
  ASSERT_TRUE(SaveAll(true));
  StepFrames(7);
  // The low 32 bits are read as signed: 3000000000 - 4294967296 = -1294967296. The value is below
  // 2^32, so the high half is 0.
  EXPECT_EQ(Field("baseTime0"), -1294967296);
  EXPECT_EQ(Field("baseTime1"), 0);

  clock.globalBaseTime = 0;
  ReloadAll();
  EXPECT_EQ(clock.globalBaseTime, 3000000000ull);

  // Only the high half is replaced; the low half saved above must come back as unsigned for the
  // sum to hold.
  SaveField(TimeManager::guid, "", "baseTime1", 2);
  ReloadAll();
  EXPECT_EQ(clock.globalBaseTime, (2ull << 32) + 3000000000ull);

  SetSaveSlot("EXPLORE");
  ReloadAll();
  EXPECT_EQ(clock.globalBaseTime, 0u);
}

}  // namespace
}  // namespace game::GameSave
