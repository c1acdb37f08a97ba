#include "game/player/damage/damageable.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

class DamageableTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    damageable = MakeComponent<Damageable>("crate");
    damageable->OnDefeated.Add([this](Damageable* d) { events.push_back(d == damageable ? "defeated" : "?"); });
    damageable->OnEndDefeated.Add([this](Damageable* d) { events.push_back(d == damageable ? "end" : "?"); });
  }
  Damageable* damageable = nullptr;
  std::vector<const char*> events;
};

TEST_F(DamageableTest, DamageDefeatsOnceAtOneAndSwitchesTheComponentOff) {
  damageable->damagePercentPerBirdHit = 0.4f;
  damageable->OnBirdHit();
  damageable->OnBirdHit();
  EXPECT_FALSE(damageable->defeated());
  EXPECT_TRUE(events.empty());
  damageable->OnBirdHit();
  EXPECT_TRUE(damageable->defeated());
  EXPECT_FALSE(damageable->enabled());
  damageable->AddDamage(1.0f);
  damageable->Defeat();
  EXPECT_EQ(events, (std::vector<const char*>{"defeated"})) << "a defeated object is not defeated again";
}

TEST_F(DamageableTest, AResetEndsOnlyARealDefeatAndLeavesTheComponentOff) {
  damageable->AddDamage(0.5f);
  damageable->Reset();
  EXPECT_TRUE(events.empty()) << "not defeated: no end of defeat";
  EXPECT_EQ(damageable->damage, 0.0f);

  damageable->DefeatNoDestruction();
  damageable->Reset();
  damageable->Reset();
  EXPECT_EQ(events, (std::vector<const char*>{"defeated", "end"}));
  EXPECT_FALSE(damageable->defeated());
  EXPECT_FALSE(damageable->enabled());
  damageable->AddDamage(1.0f);
  EXPECT_EQ(events.size(), 3u) << "it can be defeated again";
}

}  // namespace
}  // namespace game
