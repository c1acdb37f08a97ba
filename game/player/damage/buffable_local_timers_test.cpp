/*
 * Checks the buff arithmetic, the replacement of timed buffs, removal and the handling of bad
 * categories on a real component in a test world. Each test gets a new holder from SetUp, fills it
 * through the public calls, then reads back the value, the list and the expiry times. Times are
 * compared with a clock value read once, with no frame stepped in between.
 */
#include "game/player/damage/buffable_local_timers.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

using B = BuffDefinition;

class BuffableLocalTimersTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { buffs = MakeComponent<BuffableLocalTimers>("bird"); }
  BuffableLocalTimers* buffs = nullptr;
};

TEST_F(BuffableLocalTimersTest, MultipliersScaleTheBaseAndAdditionsAreAddedWhateverTheOrder) {
  struct Case {
    float base, expected;
  } cases[] = {{1.0f, 0.85f}, {100.0f, 80.05f}, {0.0f, 0.05f}};
  buffs->AddBuff(B::DISCOUNT, B(B::ADD, 0.05f));
  buffs->AddBuff(B::DISCOUNT, B(B::MULTIPLY, 0.8f));
  for (const Case& c : cases) EXPECT_NEAR(buffs->Calculate(c.base, B::DISCOUNT), c.expected, 1e-4f) << c.base;
  EXPECT_FLOAT_EQ(buffs->Calculate(7.0f, B::SPEED), 7.0f) << "an empty category gives its base";
  B other(B::ADD, 1.0f);
  // 5 is neither ADD nor MULTIPLY, so neither branch of Calculate takes the entry.
  other.type = static_cast<B::BuffType>(5);
  buffs->AddBuff(B::SPEED, other);
  EXPECT_FLOAT_EQ(buffs->Calculate(7.0f, B::SPEED), 7.0f) << "entries of another type are ignored";
}

TEST_F(BuffableLocalTimersTest, ACategoryKeepsOneTimedBuffAndItsEarliestEnd) {
  StepFrame();
  const float now = engine::Time::timeSinceLevelLoad();
  buffs->AddBuff(B::SPEED, B(B::ADD, 1.0f));
  buffs->AddTimedBuff(B::SPEED, B(B::ADD, 2.0f), 5.0f);
  buffs->AddTimedBuff(B::SPEED, B(B::ADD, 4.0f), 10.0f);
  const auto* list = buffs->GetBuffs(B::SPEED);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 2u) << "the second timed buff replaced the first; the untimed one stays";
  // Untimed +1 and the newer +4 on a base of 0; the replaced +2 no longer counts.
  EXPECT_FLOAT_EQ(buffs->Calculate(0.0f, B::SPEED), 5.0f);
  EXPECT_FLOAT_EQ(buffs->nextBuffExpireTimes[B::SPEED], now + 5.0f) << "the slot keeps the earlier end";
  EXPECT_FLOAT_EQ(buffs->nextBuffExpireTime, now + 5.0f);
  // The untimed buff was added first and stays at index 0; the timed one is appended after it.
  EXPECT_FLOAT_EQ((*list)[1].startTime, now);
  EXPECT_FLOAT_EQ((*list)[1].endTime, now + 10.0f);

  buffs->AddBuff(B::SPEED, B(B::MULTIPLY, 2.0f));
  EXPECT_EQ(list->size(), 2u) << "an untimed buff also takes the timed one out";
  // What remains is +1 and x2, so 1 * 2 + 1 = 3.
  EXPECT_FLOAT_EQ(buffs->Calculate(1.0f, B::SPEED), 3.0f);
}

TEST_F(BuffableLocalTimersTest, ANonPositiveOrInfiniteTimeAddsAnUntimedBuff) {
  for (float time : {0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
    // Empties the list between rounds, so the size of 2 below counts this round's buffs alone.
    buffs->RemoveAllBuffs();
    buffs->AddTimedBuff(B::DAMAGE, B(B::ADD, 1.0f), time);
    buffs->AddTimedBuff(B::DAMAGE, B(B::ADD, 1.0f), time);
    const auto* list = buffs->GetBuffs(B::DAMAGE);
    ASSERT_EQ(list->size(), 2u) << time << ": untimed buffs do not replace each other";
    EXPECT_EQ((*list)[0].endTime, -1.0f);
    EXPECT_EQ((*list)[0].startTime, -1.0f);
    EXPECT_EQ(buffs->nextBuffExpireTimes[B::DAMAGE], std::numeric_limits<float>::infinity());
  }
}

TEST_F(BuffableLocalTimersTest, RemovingMatchesOnlyAnUntimedBuffOfThatDefinition) {
  buffs->AddBuff(B::STEALTH, B(B::ADD, 1.0f));
  buffs->AddBuff(B::STEALTH, B(B::ADD, 1.0f));
  buffs->AddTimedBuff(B::STEALTH, B(B::MULTIPLY, 0.5f), 3.0f);
  // Lowered by hand so that the check below shows RemoveBuff raising the flag even when nothing
  // matched.
  buffs->SetUIDirty(false);
  // Category and definition equal the timed entry's; only its start and end times differ from the
  // -1 pair searched for.
  buffs->RemoveBuff(B::STEALTH, B(B::MULTIPLY, 0.5f));
  EXPECT_EQ(buffs->GetBuffs(B::STEALTH)->size(), 3u) << "the timed buff is never matched";
  EXPECT_TRUE(buffs->UIDirty());
  buffs->RemoveBuff(B::STEALTH, B(B::ADD, 1.0f));
  EXPECT_EQ(buffs->GetBuffs(B::STEALTH)->size(), 2u) << "one of the two equal buffs";
  buffs->RemoveAllBuffs(B::STEALTH);
  EXPECT_TRUE(buffs->GetBuffs(B::STEALTH)->empty());
  EXPECT_EQ(buffs->nextBuffExpireTimes[B::STEALTH], std::numeric_limits<float>::infinity());
}

TEST_F(BuffableLocalTimersTest, ACategoryOutsideTheTenIsLoggedAndChangesNothing) {
  // MAX is 10, the first value past the last valid category, so it tests the upper bound exactly.
  const auto bad = static_cast<B::BuffCategory>(B::MAX);
  buffs->AddBuff(bad, B(B::ADD, 1.0f));
  // This text comes from the message ValidCategory builds with the category's number.
  EXPECT_TRUE(LoggedError("category 10"));
  EXPECT_FLOAT_EQ(buffs->Calculate(2.0f, bad), 2.0f);
  EXPECT_EQ(buffs->GetBuffs(bad), nullptr);
  EXPECT_EQ(buffs->GetBuffs(static_cast<B::BuffCategory>(-1)), nullptr);
}

}  // namespace
}  // namespace game
