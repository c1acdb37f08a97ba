#include "game/vr_input/hand_triggers/player_hand_trigger_pouch.h"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.h"

namespace game {
namespace {

using PouchTest = aerie::testing::WorldTest;

TEST_F(PouchTest, PuttingAnItemAwayFlashesThePouchOnlyWhileOneExists) {
  PlayerHandTriggerPouch::GamepadPutItem();  // no pouch: nothing to flash, nothing fails

  auto* pouch = MakeComponent<PlayerHandTriggerPouch>("pouch");
  EXPECT_EQ(PlayerHandTriggerPouch::instance.Get(), pouch);
  PlayerHandTriggerPouch::GamepadPutItem();
  PlayerHandTriggerPouch::GamepadPutItem();
  EXPECT_EQ(pouch->flashes, 2);

  engine::Object::Destroy(pouch->gameObject());
  StepFrame();
  EXPECT_EQ(PlayerHandTriggerPouch::instance.Get(), nullptr);
  PlayerHandTriggerPouch::GamepadPutItem();
}

}  // namespace
}  // namespace game
