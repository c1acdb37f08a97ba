/*
 * Checks a trigger that takes the object out of a hand and puts it down elsewhere in the world.
 * The fixture builds a shelf and a stone whose scales and body settings differ from the expected
 * result, so a step left out shows up. Each test grips a stone with Hold, calls the trigger's
 * handlers directly and then reads the hand, the stone's transform and its body.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_place_object.h"

#include <gtest/gtest.h>

#include "engine/math/math_expect.h"
#include "game/vr_input/hand_triggers/farm_test_support.h"

namespace game {
namespace {

class PlaceObjectTest : public farm_test::FarmTest {
 protected:
  // A shelf whose target sits under a scaled, turned parent.
  PlayerHandTriggerPlaceObject* MakeShelf() {
    auto* shelf = MakeTrigger<PlayerHandTriggerPlaceObject>("shelf");
    auto* stand = MakeObject("stand")->transform();
    stand->SetPosition({2, 0, 0});
    stand->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    stand->SetLocalScale({3, 3, 3});
    auto* target = MakeObject("target")->transform();
    target->SetParent(stand, false);
    // The stand's scale triples this offset, so the target's world position is (2, 1.5, 0) and its
    // world rotation is the stand's 90 degrees. Reading its local values as world ones would miss
    // both.
    target->SetLocalPosition({0, 0.5f, 0});
    target->SetLocalScale({0.5f, 0.5f, 0.5f});
    shelf->targetPos = target;
    shelf->parentTransform = stand;
    return shelf;
  }
  PlayerPickupableObject* MakeStone() {
    auto* go = MakeObject("stone");
    auto* rb = go->AddComponent<engine::Rigidbody>();
    // Starts as Interpolate so that the later check for None can pass only if placing changed it.
    rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    go->transform()->SetLocalScale({0.2f, 0.2f, 0.2f});
    return go->AddComponent<PlayerPickupableObject>();
  }
};

TEST_F(PlaceObjectTest, ThePressPutsTheHeldObjectAtTheTargetWithUnitScale) {
  // Both values run, since the body must come out kinematic only when that is asked for.
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "falling");
    GrabHand g = MakeGrabHand();
    PlayerHandTriggerPlaceObject* shelf = MakeShelf();
    shelf->placeKinematic = kinematic;
    PlayerPickupableObject* stone = MakeStone();
    Hold(g, stone);
    ASSERT_TRUE(shelf->IsValidInteraction(g.hand.interaction));
    int pressEvents = 0;
    PlayerHandTrigger::OnHandPressedEvent.Add([&pressEvents] { ++pressEvents; });
    shelf->OnStartActive(g.hand.interaction);

    shelf->OnHandPressed(g.hand.interaction);
    EXPECT_TRUE(shelf->OnHandReleased(g.hand.interaction));
    EXPECT_EQ(pressEvents, 0) << "placing is not a press of the hand";
    EXPECT_FALSE(shelf->IsPressedBy(g.hand.tool));
    EXPECT_EQ(g.grab->HeldPickup(), nullptr);
    EXPECT_FALSE(stone->Held());
    engine::Transform* t = stone->transform();
    EXPECT_EQ(t->parent(), shelf->parentTransform.Get());
    EXPECT_NEAR_V(t->position(), shelf->targetPos->position(), 1e-4f);
    EXPECT_SAME_ROTATION(t->rotation(), shelf->targetPos->rotation(), 1e-3f);
    EXPECT_EQ(t->localScale(), engine::Vector3::one) << "unit scale under the new parent";
    EXPECT_EQ(stone->Body()->isKinematic(), kinematic);
    EXPECT_EQ(stone->Body()->interpolation(), engine::RigidbodyInterpolation::None);
    EXPECT_FALSE(shelf->IsValidInteraction(g.hand.interaction)) << "the hand is empty now";
    // The event is static and the handler holds a reference to this pass's pressEvents, so it has
    // to go before the variable does.
    PlayerHandTrigger::OnHandPressedEvent.Clear();
  }
}

TEST_F(PlaceObjectTest, OnlyAHeldObjectMattersNotTheBaseValidity) {
  GrabHand g = MakeGrabHand();
  PlayerHandTriggerPlaceObject* shelf = MakeShelf();
  shelf->OnHandPressed(g.hand.interaction);  // nothing held: nothing happens
  EXPECT_FALSE(shelf->IsValidInteraction(g.hand.interaction));

  // A required object that the hand does not hold would fail the base validity.
  shelf->requireHeldObject.emplace_back(MakeObject("key")->AddComponent<PlayerPickupableObject>());
  Hold(g, MakeStone());
  EXPECT_TRUE(shelf->IsValidInteraction(g.hand.interaction));
}

}  // namespace
}  // namespace game
