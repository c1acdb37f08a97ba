// Trophies: the active back-end records each trophy once; "no trophy" and values that are no
// trophy are not recorded; an installed back-end receives the awards instead of the base.
#include "game/story/trophies/trophy_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

using T = TrophyManager;

class TrophyManagerTest : public aerie::testing::WorldTest {
 protected:
  // The active pointer is static and outlives a test. Left pointing at a back-end on a test's
  // stack, it would dangle in the next one.
  void TearDown() override { T::active = nullptr; }
};

TEST_F(TrophyManagerTest, EachTrophyIsRecordedOnceInTheOrderFirstAwarded) {
  T::AwardTrophy(T::BIRDGRABFROMHAND);
  T::AwardTrophy(T::DEFEATSENTRY);
  T::AwardTrophy(T::BIRDGRABFROMHAND);
  T::AwardTrophy(T::INVALID);
  EXPECT_EQ(T::instance()->awarded(), (std::vector<T::TrophyValues>{T::BIRDGRABFROMHAND, T::DEFEATSENTRY}));
  EXPECT_TRUE(T::instance()->IsAwarded(T::DEFEATSENTRY));
  EXPECT_FALSE(T::instance()->IsAwarded(T::PETBIRDFORTIME));
  EXPECT_FALSE(LoggedError("not a trophy")) << "INVALID is the authored \"no trophy\"";

  // -7 is negative but not INVALID, so it takes the path that logs; the list keeps its two
  // entries.
  T::AwardTrophy(static_cast<T::TrophyValues>(-7));
  EXPECT_TRUE(LoggedError("-7 is not a trophy"));
  EXPECT_EQ(T::instance()->awarded().size(), 2u);

  // The reset runs the hook that clears the awards of instance(), here the base.
  engine::World::Reset();
  EXPECT_TRUE(T::instance()->awarded().empty()) << "a fresh world starts without awards";
}

TEST_F(TrophyManagerTest, AnInstalledBackEndReceivesTheAwards) {
  // Notes each call before passing it to the base, so two awards of one trophy leave two entries
  // in its own list and one in the base's.
  struct Platform : T {
    void Award(TrophyValues trophy) override {
      unlocked.push_back(trophy);
      T::Award(trophy);
    }
    std::vector<TrophyValues> unlocked;
  } platform;
  T::active = &platform;
  T::AwardTrophy(T::COLLECTALLSEEDS);
  T::AwardTrophy(T::COLLECTALLSEEDS);
  // With no active back-end, instance() gives the base again, which the last check reads.
  T::active = nullptr;
  EXPECT_EQ(platform.unlocked, (std::vector<T::TrophyValues>{T::COLLECTALLSEEDS, T::COLLECTALLSEEDS}));
  EXPECT_EQ(platform.awarded(), (std::vector<T::TrophyValues>{T::COLLECTALLSEEDS}));
  EXPECT_TRUE(T::instance()->awarded().empty()) << "the base heard nothing";
}

}  // namespace
}  // namespace game
