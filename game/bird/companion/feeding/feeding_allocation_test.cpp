// Steady frames of feeding allocate nothing: meat held in the hand, and food in the beak until
// it is swallowed.

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/companion/feeding/bird_eat_object.h"
#include "game/bird/companion/feeding/player_meat.h"
#include "game/bird/companion/interactables/bird_carry_test_support.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

// Gives the bird buff timers and a beak socket, so that the food is carried and eaten along its
// normal path rather than an early exit.
class FeedingAllocationTest : public carry_test::CarryTest {
 protected:
  void SetUp() override {
    CarryTest::SetUp();
    FlyingPetBrain::pet = brain;
    brain->buffable = brain->gameObject()->AddComponent<BuffableLocalTimers>();
    brain->foodSocket = MakeObject("socket", brain->gameObject())->transform();
  }
};

TEST_F(FeedingAllocationTest, HeldMeatAndFoodInTheBeakAllocateNothingFrameToFrame) {
  // Kept inactive until the tools and their references are wired, so that nothing wakes half set
  // up.
  auto* go = MakeInactiveObject("hand");
  go->AddComponent<NoneHandHandler>();
  auto* hand = go->AddComponent<PlayerToolHand>();
  auto* meat = MakeObject("meat", go)->AddComponent<PlayerMeat>();
  meat->_myHand = hand;
  meat->throwMeat = MakeObject("thrown meat")->AddComponent<PlayerThrowMeat>();
  hand->tools = {meat};
  go->SetActive(true);
  StepFrame();
  hand->SetHandTool(&PlayerMeat::StaticType());
  // Drawing the meat may allocate once; these frames keep that out of the count.
  StepFrames(3);
  EXPECT_EQ(aerie::testing::AllocationsDuring([&] { StepFrames(200); }), 0);

  engine::GameObject* berryGo = MakeObject("berry");
  berryGo->AddComponent<engine::Rigidbody>();
  auto* food = berryGo->AddComponent<BirdEatObject>();
  food->pickupObject = berryGo->AddComponent<PlayerPickupableObject>();
  food->buffs = {{BuffDefinition(BuffDefinition::MULTIPLY, 1.5f), BuffDefinition::SPEED, 20.0f}};
  StepSeconds(0.5f);
  food->OnPeck(false);
  // The peck's own one-time work is likewise left outside the measured frames.
  StepFrames(2);
  const float swallowAt = food->finishEatTime;
  // Stops 0.1 s before the swallow, because applying buffs and destroying the food are not steady
  // frames. That leaves nearly 1.4 s of the 1.5 s in the beak under measurement.
  long steady = aerie::testing::AllocationsDuring([&] {
    while (engine::Time::timeSinceLevelLoad() + 0.1f < swallowAt) StepFrame();
  });
  EXPECT_EQ(steady, 0);
}

}  // namespace
}  // namespace game
