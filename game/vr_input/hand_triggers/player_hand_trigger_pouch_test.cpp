#include "game/vr_input/hand_triggers/player_hand_trigger_pouch.h"

#include <gtest/gtest.h>

#include "game/vr_input/hints/interactive_hint.h"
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

TEST_F(PouchTest, ThePouchsHintComesOnAndGoesOffWithIt) {
  auto* go = MakeInactiveObject("pouch");
  auto* pouch = go->AddComponent<PlayerHandTriggerPouch>();
  auto* hint = MakeObject("hint")->AddComponent<InteractiveHint>();
  hint->gameObject()->SetActive(false);
  pouch->interactiveHint = hint;
  go->SetActive(true);
  EXPECT_TRUE(hint->gameObject()->activeSelf()) << "enabled as every hand trigger is";
  EXPECT_EQ(PlayerHandTriggerPouch::instance.Get(), pouch);
  go->SetActive(false);
  EXPECT_FALSE(hint->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game
