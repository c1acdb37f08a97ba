/*
 * Checks the pouch through its animator: the fixture gives each pouch a controller built in code,
 * and the tests read back either the recorded trigger writes or the next state of layer 0. Flashes
 * are asked for through the static call, which finds its pouch by `instance`, so they also cover
 * how enabling and destroying a pouch changes that reference. The last test covers the hint.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_pouch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using hand_trigger_test::HandTriggerTest;

class PouchTest : public HandTriggerTest {
 protected:
  // A pouch whose animator has the closed, open and close states and the flash trigger.
  PlayerHandTriggerPouch* MakePouch() {
    auto* controller = new engine::AnimatorController();
    controller->parameters().push_back({});
    controller->parameters().back().name = "pouchflash";
    controller->parameters().back().type = engine::AnimatorControllerParameterType::Trigger;
    controller->layers().emplace_back();
    engine::AnimatorControllerLayer& layer = controller->layers().back();
    layer.defaultState = "idle";
    // The open and close names must match the strings that HandEntered and HandLeft cross-fade to.
    for (const char* state : {"idle", "pouchopen", "pouchclose"}) {
      layer.states.emplace_back();
      layer.states.back().name = state;
    }
    auto* go = MakeObject("pouch");
    anim = go->AddComponent<engine::Animator>();
    anim->SetRuntimeAnimatorController(controller);
    auto* pouch = go->AddComponent<PlayerHandTriggerPouch>();
    pouch->pouchAnim = anim;
    return pouch;
  }
  int Flashes() const {
    // Counts the recorded writes instead of reading the trigger's value, so flashes from earlier
    // frames still count and two in one frame would show as two.
    const auto writes = anim->writes();
    return static_cast<int>(std::count_if(writes.begin(), writes.end(), [](const engine::AnimatorWrite& w) {
      return w.kind == engine::AnimatorWrite::Kind::SetTrigger && w.name == "pouchflash";
    }));
  }

  engine::Animator* anim = nullptr;
};

TEST_F(PouchTest, PuttingAnItemAwayFlashesThePouchOnlyWhileOneExists) {
  PlayerHandTriggerPouch::GamepadPutItem();  // no pouch: nothing to flash, nothing fails

  auto* pouch = MakePouch();
  EXPECT_EQ(PlayerHandTriggerPouch::instance.Get(), pouch);
  PlayerHandTriggerPouch::GamepadPutItem();
  EXPECT_EQ(Flashes(), 1);

  engine::Object::Destroy(pouch->gameObject());
  // The frame lets the destruction take effect; after it the reference reads as null and the call
  // below must return early.
  StepFrame();
  EXPECT_EQ(PlayerHandTriggerPouch::instance.Get(), nullptr);
  PlayerHandTriggerPouch::GamepadPutItem();
}

// Flashes are at least flashTime (0.3 s) apart: a put-away within that time of the last flash
// does not flash again.
TEST_F(PouchTest, FlashesAreAtLeastAFlashTimeApart) {
  struct Row {
    const char* name;
    float secondAfter;  // seconds of game time between the two put-aways
    int flashes;
  };
  // The count covers both put-aways. After 0.2 s the timer is still running, so the second call
  // returns and 1 remains; after 0.35 s it has finished and the total is 2.
  const Row rows[] = {
      {"same frame", 0.0f, 1},
      {"0.2 s later", 0.2f, 1},
      {"0.35 s later", 0.35f, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* pouch = MakePouch();
    PlayerHandTriggerPouch::GamepadPutItem();
    if (r.secondAfter > 0.0f) StepSeconds(r.secondAfter);
    PlayerHandTriggerPouch::GamepadPutItem();
    EXPECT_EQ(Flashes(), r.flashes);
    // The timer belongs to the pouch, so a fresh pouch gives the next row an unset timer whose
    // first flash goes through.
    engine::Object::DestroyImmediate(pouch->gameObject());
  }
}

TEST_F(PouchTest, AHandInOpensThePouchAndLeavingClosesIt) {
  Hand hand = MakeHand(false);
  auto* pouch = MakePouch();
  EXPECT_EQ(pouch->ControlHintVerb(), PlayerHandTrigger::ControlHintVerbs::NONE);
  pouch->OnStartActive(hand.interaction);
  EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("pouchopen"));
  pouch->OnEndActive(hand.interaction);
  EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("pouchclose"));
}

TEST_F(PouchTest, ThePouchsHintComesOnAndGoesOffWithIt) {
  // Built inactive so that the hint is assigned before OnEnable runs; on an active object OnEnable
  // would come first and find no hint to turn on.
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
