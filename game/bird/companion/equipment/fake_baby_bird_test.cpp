// The two prop chicks: the one the player feeds (eating forbidden while it is there, fed once,
// the food in both hands used up) and the one that panics unless a hand holds food.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/equipment/feed_fake_baby_bird.h"
#include "game/bird/companion/equipment/freakout_baby_bird.h"
#include "game/bird/companion/feeding/bird_eat_object.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/world/interactables/player_eatable_object.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {
namespace {

using engine::Vector3;

// Fixture with two hands whose current tool is a grab tool. The chicks reach the hands through
// PlayerToolHand's statics, so a test only has to put something into left or right for a chick to
// find it.
class FakeBabyBirdTest : public hand_trigger_test::HandTriggerTest {
 protected:
  void SetUp() override {
    HandTriggerTest::SetUp();
    left = MakeGrabHand(true);
    right = MakeGrabHand(false);
  }

  // A hand whose grab tool is its current tool.
  PlayerGrabObject* MakeGrabHand(bool isLeft) {
    // The grab tool is listed in the hand's tools and made its default before SetHandTool asks for
    // it by type. The check after the frame step confirms that it became the current tool, on
    // which FreakoutBabyBird depends.
    Hand h = MakeHand(isLeft);
    auto* grab =
        MakeObject(isLeft ? "left grab" : "right grab", h.tool->gameObject())->AddComponent<PlayerGrabObject>();
    grab->_myHand = h.tool;
    h.tool->tools.emplace_back(grab);
    h.tool->defaultTool = grab;
    h.tool->SetHandTool(&PlayerGrabObject::StaticType());
    StepFrame();
    EXPECT_EQ(h.tool->CurrentTool(), grab);
    return grab;
  }
  // Something held in the hand: food the bird eats, or not.
  PlayerPickupableObject* Hold(PlayerGrabObject* grab, bool food, const char* name = "held") {
    engine::GameObject* go = MakeObject(name);
    // The BirdEatObject component alone makes a pickup food to both chicks, which look for it with
    // GetComponent.
    if (food) go->AddComponent<BirdEatObject>();
    auto* pickup = go->AddComponent<PlayerPickupableObject>();
    grab->HeldObject = pickup;
    pickup->Pickup(grab, grab->transform());
    return pickup;
  }
  // Counts from the animator's first recorded write, so a total that stays at 1 after a second
  // call proves that nothing more was triggered.
  static int Triggers(const engine::Animator* anim, const std::string& name) {
    int n = 0;
    for (const engine::AnimatorWrite& w : anim->writes()) {
      n += w.kind == engine::AnimatorWrite::Kind::SetTrigger && w.name == name ? 1 : 0;
    }
    return n;
  }

  FeedFakeBabyBird* MakeFedChick() {
    // Built inactive because OnEnable reads dropFoodReturnTarget: wired after activation, the
    // target would be missed and an error logged instead.
    engine::GameObject* go = MakeInactiveObject("fed chick");
    auto* chick = go->AddComponent<FeedFakeBabyBird>();
    chick->anim = go->AddComponent<engine::Animator>();
    engine::Transform* drop = MakeObject("drop here")->transform();
    drop->SetPosition({4, 0, 2});
    chick->dropFoodReturnTarget = drop;
    chick->thingsToTurnOff = {MakeObject("bowl"), MakeObject("hint")};
    go->SetActive(true);
    return chick;
  }

  PlayerGrabObject* left = nullptr;
  PlayerGrabObject* right = nullptr;
};

TEST_F(FakeBabyBirdTest, WhileTheChickIsThereThePlayerMayNotEatAndRefusedFoodGoesToItsPlace) {
  FeedFakeBabyBird* chick = MakeFedChick();
  EXPECT_FALSE(PlayerEatableObject::CanEat);
  EXPECT_EQ(PlayerEatableObject::CantEatReturnTarget, Vector3(4, 0, 2));
  // The ban is lifted in OnDestroy alone, so a disabled chick still keeps the player from eating.
  chick->SetEnabled(false);
  EXPECT_FALSE(PlayerEatableObject::CanEat) << "disabling changes nothing";
  engine::Object::Destroy(chick->gameObject());
  StepFrame();
  EXPECT_TRUE(PlayerEatableObject::CanEat);
}

TEST_F(FakeBabyBirdTest, FeedingUsesUpTheFoodInBothHandsOnceAndTurnsTheSceneOff) {
  FeedFakeBabyBird* chick = MakeFedChick();
  // Refs rather than raw pointers, because a Ref tests false once its object is destroyed, which
  // tells used-up food from the stone that stays.
  engine::Ref<PlayerPickupableObject> leftFood = Hold(left, true, "left food");
  engine::Ref<PlayerPickupableObject> rightStone = Hold(right, false, "right stone");
  chick->FeedBird();
  StepFrame();
  EXPECT_TRUE(chick->done);
  EXPECT_EQ(Triggers(chick->anim.Get(), "eat"), 1);
  EXPECT_FALSE(leftFood) << "the food is used up";
  EXPECT_TRUE(rightStone) << "what is not food stays in the hand";
  EXPECT_EQ(right->HeldPickup(), rightStone.Get());
  for (const auto& thing : chick->thingsToTurnOff) EXPECT_FALSE(thing->activeSelf());

  // A second feeding changes nothing.
  for (const auto& thing : chick->thingsToTurnOff) thing->SetActive(true);
  // With done already set, FeedBird returns before it touches the animator, the hands or the list,
  // so the new food survives and the things switched back on stay on.
  engine::Ref<PlayerPickupableObject> more = Hold(left, true, "more food");
  chick->FeedBird();
  StepFrame();
  EXPECT_EQ(Triggers(chick->anim.Get(), "eat"), 1);
  EXPECT_TRUE(more);
  for (const auto& thing : chick->thingsToTurnOff) EXPECT_TRUE(thing->activeSelf());
}

TEST_F(FakeBabyBirdTest, TheChickPanicsAtAnythingNearUnlessAHandHoldsFood) {
  struct Case {
    const char* what;
    bool leftFood;
    bool rightFood;
    int freakouts;
  };
  const Case cases[] = {
      {"empty hands", false, false, 1},
      {"food in the left hand", true, false, 0},
      {"food in the right hand", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* go = MakeObject("scared chick");
    go->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    auto* chick = go->AddComponent<FreakoutBabyBird>();
    auto* anim = go->AddComponent<engine::Animator>();
    chick->anim = anim;
    // The left hand is asked first. With food only in the right hand, the left check fails without
    // writing to food, and the right check then stores r.
    PlayerPickupableObject* l = c.leftFood ? Hold(left, true) : nullptr;
    PlayerPickupableObject* r = c.rightFood ? Hold(right, true) : nullptr;
    auto* visitor = MakeObject("visitor")->AddComponent<engine::SphereCollider>();
    chick->DispatchTrigger(engine::TriggerEvent::Enter, visitor);
    EXPECT_EQ(Triggers(anim, "freakout"), c.freakouts);
    EXPECT_EQ(chick->food.Get(), l != nullptr ? l : r) << "the food found is remembered";
    chick->DispatchTrigger(engine::TriggerEvent::Exit, visitor);
    EXPECT_EQ(Triggers(anim, "endfreakout"), 1);
    EXPECT_EQ(chick->food.Get(), nullptr);
    // The hands outlive each case, so they are emptied here. Otherwise the left food of the second
    // case would still be found first in the third, where r is expected.
    left->HeldObject.Reset();
    right->HeldObject.Reset();
  }
}

TEST_F(FakeBabyBirdTest, AGrabToolThatIsNotRunningHoldsNoFoodForThePanic) {
  auto* chick = MakeObject("scared chick")->AddComponent<FreakoutBabyBird>();
  Hold(left, true);
  PlayerToolHand* hand = PlayerToolHand::leftHand.Get();
  // The default tool is dropped between the two ClearTool calls so that the hand ends with no
  // current tool. The food is still in the grab tool's HeldObject, but HasFoodInHand asks only the
  // current tool and so finds none.
  hand->ClearTool();
  hand->defaultTool.Reset();
  hand->ClearTool();
  ASSERT_EQ(hand->CurrentTool(), nullptr);
  EXPECT_FALSE(chick->HasFoodInHand(hand));
  EXPECT_EQ(chick->food.Get(), nullptr);
}

}  // namespace
}  // namespace game
