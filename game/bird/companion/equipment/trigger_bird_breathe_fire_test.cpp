/*
 * Runs the trigger against gear that is worn on the head, left unworn, or worn on the nose, and
 * checks that only the first lights its effect. The effect's enabled flag stands for the fire
 * playing.
 */
#include "game/bird/companion/equipment/trigger_bird_breathe_fire.h"

#include <gtest/gtest.h>

#include "game/bird/companion/equipment/equipment_test_support.h"
#include "game/presentation/effects/trigger_bird_fire_effect.h"

namespace game::equipment_test {
namespace {

class TriggerBirdBreatheFireTest : public EquipmentTest {};

TEST_F(TriggerBirdBreatheFireTest, TheHeadGearsFireEffectPlaysThreeSecondsAfterTheCallOnlyWhenWornOnTheHead) {
  struct Case {
    const char* label;
    BirdEquipment::BirdEquipSocket socket;
    bool worn;
    bool fires;
  };
  const Case cases[] = {
      {"worn on the head", BirdEquipment::HEAD, true, true},
      {"lying in the world", BirdEquipment::HEAD, false, false},
      {"worn elsewhere", BirdEquipment::NOSE, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All rows share one test body, so the world and gear kinds are reset by hand; otherwise a
    // bird or gear from one row could affect the next.
    engine::World::Reset();
    kinds.clear();
    SetUp();
    const GearKind helmet = AddGearKind("bird_helmet", c.socket, [](engine::GameObject* go) {
      go->AddComponent<TriggerBirdFireEffect>()->SetEnabled(false);
    });
    BuildPools();
    Bird bird = MakeBird("bird", BirdEquipmentManager::ADULT, kBirdGuid);
    StepFrame();
    BirdEquipment* gear = TakeGear(helmet);
    if (c.worn) Wear(bird, gear);
    auto* effect = gear->GetComponent<TriggerBirdFireEffect>();
    // Must be off before the call, or the later checks could not tell a triggered effect from an
    // untouched one.
    effect->SetEnabled(false);
    MakeComponent<TriggerBirdBreatheFire>("breathe")->Execute();
    // 2.9 s is just short of the 3 s delay and 2.9 + 0.2 = 3.1 s just past it.
    StepSeconds(2.9f);
    EXPECT_FALSE(effect->enabled());
    StepSeconds(0.2f);
    EXPECT_EQ(effect->enabled(), c.fires);
  }
}

}  // namespace
}  // namespace game::equipment_test
