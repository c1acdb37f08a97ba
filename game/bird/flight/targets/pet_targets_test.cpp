/*
 * Exercises the bird's targets in small worlds built by each test: range checks, position queries,
 * commands that send the active bird somewhere, the re-parenting of the glove perch and the aiming
 * of drops. Tests about commands create a brain, which becomes the active bird, and listen to
 * FlyingPetBrain::onFlyTargetChanged to see which target was announced. The drop tests use a
 * derived fixture that sets gravity and links a drop target to a victim, so their expected numbers
 * follow from the fall time under 9.81.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/object/game_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/bird_fear_trigger.h"
#include "game/bird/flight/targets/bird_pickup_object_area.h"
#include "game/bird/flight/targets/drop_target_hand.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/bird/flight/targets/fly_to_target_item.h"
#include "game/bird/flight/targets/i_pet_target_extension.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

class PetTargetsTest : public aerie::testing::WorldTest {
 protected:
  // Targets reach the brain through FlyingPetBrain::pet, so the tests depend on the new brain
  // being the active one. EXPECT is used because gtest's ASSERT macros need a function that
  // returns void.
  FlyingPetBrain* MakeBird() {
    auto* bird = MakeObject("bird")->AddComponent<FlyingPetBrain>();
    EXPECT_EQ(FlyingPetBrain::pet.Get(), bird) << "a brain becomes the active bird when created";
    return bird;
  }
  // The position is applied after the component exists. A test whose Awake depends on parenting
  // builds an inactive object itself instead.
  template <typename T = FlyToTarget>
  T* MakeTarget(const char* name, Vector3 position = Vector3::zero) {
    T* target = MakeComponent<T>(name);
    target->transform()->SetPosition(position);
    return target;
  }
};

// A pet target with finite ranges, to put the range tests at their edges.
class RangedTarget : public IPetTarget {
 public:
  // The transform is borrowed: it must outlive this target.
  explicit RangedTarget(engine::Transform* t) : t_(t) {}
  FlyingPetBrain::Priorities Priority() const override { return FlyingPetBrain::interest; }
  engine::Transform* transform() const override { return t_; }
  // The squares of the two ranges, 4 and 9, are exact in float, so distances of 2 and 3 land
  // precisely on the edges.
  float noticeRange() const override { return 2.0f; }
  float ignoreRange() const override { return 3.0f; }
  bool AllowImmediateFixedTurn() const override { return false; }
  bool AllowTurn() const override { return true; }

 private:
  engine::Transform* t_;
};

// Going by the numbers beside the cases, a pair drops when the two values share a bit. Player on
// player gives 4 & 4 = 4 and drops, while 1 & 2 = 0 keeps a mechanical enemy's object from
// dropping on an organic one.
TEST(DropTargetTypes, AreMatchedByTheBitsOfTheirStoredValues) {
  using D = BirdDroppableObject;
  struct Case {
    D::DropTargetType object, target;
    bool drops;
  } cases[] = {
      {D::GROUND, D::ENEMYORGANIC, true},                                    // 3 & 2
      {D::GROUND, D::ENEMYMECHANICAL, true},                                 // 3 & 1
      {D::ENEMYORGANIC, D::GROUND, true},    {D::PLAYER, D::GROUND, false},  // 4 & 3
      {D::PLAYER, D::PLAYER, true},          {D::ENEMYMECHANICAL, D::ENEMYORGANIC, false},
      {D::NONE, D::GROUND, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D::DropsOn(c.object, c.target), c.drops) << c.object << " on " << c.target;
  }
}

TEST_F(PetTargetsTest, RangeTestsIncludeTheNoticeEdgeExcludeTheIgnoreEdgeAndNeverIgnoreAFlyTarget) {
  engine::Transform* eye = MakeObject("eye")->transform();
  engine::Transform* thing = MakeObject("thing")->transform();
  RangedTarget ranged(thing);
  // The 2.5 case lies between the ranges: 6.25 is above 4 but not above 9, so the target is not
  // newly noticed, yet a current interest in it would not be given up.
  struct Case {
    float distance;
    bool noticed, ignored;
  } cases[] = {
      {1.0f, true, false}, {2.0f, true, false}, {2.5f, false, false}, {3.0f, false, false}, {3.5f, false, true}};
  for (const Case& c : cases) {
    thing->SetPosition(Vector3(0.0f, 0.0f, c.distance));
    EXPECT_FLOAT_EQ(IPetTargetExtension::RangeSq(ranged, eye), c.distance * c.distance);
    EXPECT_EQ(IPetTargetExtension::InNoticeRange(ranged, eye), c.noticed) << c.distance;
    EXPECT_EQ(IPetTargetExtension::OutOfIgnoreRange(ranged, eye), c.ignored) << c.distance;
  }
  // The square of 1e18 is 1e36, still below the float maximum of about 3.4e38, so the distance
  // stays finite and the result depends on the fly target's own ranges.
  FlyToTarget* far = MakeTarget("far", Vector3(1e18f, 0.0f, 0.0f));
  EXPECT_TRUE(IPetTargetExtension::InNoticeRange(*far, eye));
  EXPECT_FALSE(IPetTargetExtension::OutOfIgnoreRange(*far, eye));
  EXPECT_FALSE(IPetTargetExtension::InNoticeRange(*far, nullptr)) << "no reference: nothing is noticed";
}

// The offset turns (1, 2, 3) into (1.5, 2, 2); the planning position then adds the height of 4 to
// y, giving 6. The acceleration tracking position includes neither.
TEST_F(PetTargetsTest, PositionQueriesAddTheOffsetAndPlanningAddsTheExtraHeight) {
  FlyToTarget* perch = MakeTarget("perch", Vector3(1.0f, 2.0f, 3.0f));
  perch->extraOffset = Vector3(0.5f, 0.0f, -1.0f);
  perch->extraTargetHeight = 4.0f;
  EXPECT_EQ(perch->GetActualTargetPosition(nullptr), Vector3(1.5f, 2.0f, 2.0f));
  EXPECT_EQ(perch->GetTargetNavPosition(nullptr), Vector3(1.5f, 6.0f, 2.0f));
  EXPECT_EQ(perch->OverrideAccelTrackingPosition(), Vector3(1.0f, 2.0f, 3.0f));
  perch->gameObject()->SetActive(false);
  EXPECT_EQ(perch->GetActualTargetPosition(nullptr), Vector3(1.5f, 2.0f, 2.0f)) << "inactive targets still answer";
}

TEST_F(PetTargetsTest, ATargetWithAGuidRegistersForCrossSceneReferencesWhenCreated) {
  Guid guid{};
  guid[0] = 7;
  // The object starts inactive so that the guid can be assigned before activation. The lookup
  // before SetActive must find nothing and the one after it must find the perch, which pins
  // registration to that step.
  auto* go = MakeInactiveObject("lookout perch");
  auto* perch = go->AddComponent<FlyToTarget>();
  perch->guid_ = UnityGuidWrapper(guid);
  EXPECT_EQ(GlobalReference::GlobalReferences::Get<FlyToTarget>(guid), nullptr);
  go->SetActive(true);
  EXPECT_EQ(GlobalReference::GlobalReferences::Get<FlyToTarget>(guid), perch);
  EXPECT_EQ(perch->Object(), perch);
  EXPECT_EQ(perch->guid(), guid);
}

// SkipTakeoff is true when either flag is set. TakeOff must clear the one-off flag but leave the
// permanent one alone, so the two are tested one after the other on the same perch.
TEST_F(PetTargetsTest, ATakeOffUsesUpTheOneOffSkip) {
  FlyToTarget* perch = MakeTarget("perch");
  EXPECT_FALSE(perch->SkipTakeoff());
  perch->skipTakeoffOnce = true;
  EXPECT_TRUE(perch->SkipTakeoff());
  perch->TakeOff();
  EXPECT_FALSE(perch->SkipTakeoff());
  perch->skipTakeoff = true;
  perch->TakeOff();
  EXPECT_TRUE(perch->SkipTakeoff()) << "a perch that always skips keeps skipping";
}

TEST_F(PetTargetsTest, WithoutABirdTheCommandsOfTargetsDoNothing) {
  FlyToTarget* perch = MakeTarget("perch");
  FlyToTarget* next = MakeTarget("next");
  // With a chained target, Reached has somewhere to send a bird, so the missing brain matters on
  // that path too.
  perch->flyToAfterReach = next;
  ASSERT_EQ(FlyingPetBrain::pet.Get(), nullptr);
  perch->RequestFlyTo();
  perch->Execute();
  perch->Reached();
  perch->ForceLandHere("land");
  perch->DebugFlyToThis();

  auto* volume = MakeComponent<BirdFearTrigger>("fear");
  volume->fearFlyTarget = perch;
  auto* bodyObject = MakeObject("stray bird");
  bodyObject->AddComponent<FlyingPetBrain>();
  // The stray object keeps its brain component while no bird is active. Its collider therefore
  // passes the trigger's bird test, and OnTriggerEnter has to stop at the later null check on the
  // active bird.
  FlyingPetBrain::pet.Reset();
  log.Clear();  // the stray bird lacks the parts its creation asks for
  auto* collider = bodyObject->AddComponent<engine::SphereCollider>();
  int announced = 0;
  // Subscribed after the commands above, so the count covers the trigger alone.
  FlyingPetBrain::onFlyTargetChanged.Add([&](FlyToTarget*) { ++announced; });
  volume->DispatchTrigger(engine::TriggerEvent::Enter, collider);
  EXPECT_EQ(announced, 0);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));
}

TEST_F(PetTargetsTest, ReachingAChainedTargetSendsTheBirdOnAndToTheGloveAsToTheHand) {
  FlyingPetBrain* bird = MakeBird();
  std::vector<FlyToTarget*> announced;
  FlyingPetBrain::onFlyTargetChanged.Add([&](FlyToTarget* t) { announced.push_back(t); });
  // The hand call clears boredom, a target with a boredom time arms it: that tells them apart.
  auto* glove = MakeTarget<FlyToTargetHand>("glove");
  glove->boredomTime = 5.0f;
  auto* branch = MakeTarget("branch");
  branch->boredomTime = 5.0f;
  auto* a = MakeTarget("a");
  auto* b = MakeTarget("b");
  a->flyToAfterReach = glove;
  b->flyToAfterReach = branch;

  a->Reached();
  // The size is asserted because back() on an empty vector is undefined behaviour.
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced.back(), glove);
  EXPECT_FALSE(bird->boredomTimer.IsSet()) << "the glove is called as the hand";

  b->Reached();
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced.back(), branch);
  EXPECT_TRUE(bird->boredomTimer.IsSet()) << "any other target is a plain target command";

  branch->Reached();
  EXPECT_EQ(announced.size(), 2u) << "nothing chained: nothing happens";
  // LeadsToHand looks at where a target is chained: a goes on to the glove, b to a branch.
  EXPECT_TRUE(FlyingPetBrain::LeadsToHand(a));
  EXPECT_FALSE(FlyingPetBrain::LeadsToHand(b));
}

TEST_F(PetTargetsTest, ExecutingATargetAndTheFearVolumeSendTheBirdThere) {
  FlyingPetBrain* bird = MakeBird();
  std::vector<FlyToTarget*> announced;
  FlyingPetBrain::onFlyTargetChanged.Add([&](FlyToTarget* t) { announced.push_back(t); });
  FlyToTarget* perch = MakeTarget("perch");
  // Called through the IExec base, as a caller that knows just the interface would do it.
  static_cast<IExec*>(perch)->Execute();
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], perch);

  FlyToTarget* refuge = MakeTarget("refuge");
  auto* volume = MakeComponent<BirdFearTrigger>("fear");
  volume->fearFlyTarget = refuge;
  // The rock has no brain on its object and no body that carries one, so the trigger returns
  // before it looks up the active bird.
  auto* other = MakeObject("rock")->AddComponent<engine::SphereCollider>();
  volume->DispatchTrigger(engine::TriggerEvent::Enter, other);
  EXPECT_EQ(announced.size(), 1u) << "only the bird is scared";
  // This collider shares the brain's object, so the direct component lookup finds the bird and the
  // fallback through the attached rigidbody is not needed.
  auto* ownCollider = bird->gameObject()->AddComponent<engine::SphereCollider>();
  // Exit is sent first with the same collider that scares the bird on Enter below, so the
  // unchanged count is due to the kind of event and not to the collider.
  volume->DispatchTrigger(engine::TriggerEvent::Exit, ownCollider);
  EXPECT_EQ(announced.size(), 1u) << "leaving does nothing";
  volume->DispatchTrigger(engine::TriggerEvent::Enter, ownCollider);
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1], refuge);
}

TEST_F(PetTargetsTest, AnItemRequestedInTheHandIsCircledWhileHeldNoHigherThanThePickupArea) {
  auto* area = MakeComponent<BirdPickupObjectArea>("area");
  // The area is 5 away from the item in x and z, which shows that the horizontal position plays no
  // part.
  area->transform()->SetPosition(Vector3(5.0f, 1.0f, 5.0f));
  EXPECT_EQ(BirdPickupObjectArea::instance.Get(), area);
  auto* item = MakeTarget<FlyToTargetItem>("item", Vector3(0.0f, 1.5f, 0.0f));
  item->requestedInHand = true;
  EXPECT_TRUE(item->CheckValid());
  EXPECT_FALSE(item->circle);
  // InArea compares strictly, so 1.0 against 1.0 fails and CheckValid switches the target to
  // circling. At 1.01 the same call switches it back.
  item->transform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
  EXPECT_FALSE(item->CheckValid()) << "exactly at the area's height is not above it";
  EXPECT_TRUE(item->circle);
  EXPECT_FALSE(item->clearOnReached());
  item->transform()->SetPosition(Vector3(0.0f, 1.01f, 0.0f));
  EXPECT_TRUE(item->CheckValid());
  EXPECT_FALSE(item->circle);
  // Without the flag CheckValid skips the area altogether, so a height of -3 still passes and
  // circle stays false.
  item->requestedInHand = false;
  item->transform()->SetPosition(Vector3(0.0f, -3.0f, 0.0f));
  EXPECT_TRUE(item->CheckValid()) << "an item not requested in the hand may lie anywhere";
}

TEST_F(PetTargetsTest, TheGlovePerchGoesBackUnderTheHandOnlyWhenItWasMoved) {
  auto* handObject = MakeObject("hand");
  handObject->transform()->SetPosition(Vector3(1.0f, 1.0f, 1.0f));
  // Awake records the current parent as handParent, so the perch is placed under the hand while
  // inactive and activated afterwards.
  auto* perchObject = MakeInactiveObject("perch");
  perchObject->transform()->SetParent(handObject->transform(), false);
  // The small offset tells an untouched perch from a reset one. It also separates the hand's
  // position, which tracking must return, from the perch's own.
  perchObject->transform()->SetLocalPosition(Vector3(0.0f, 0.1f, 0.0f));
  auto* perch = perchObject->AddComponent<FlyToTargetHand>();
  perchObject->SetActive(true);
  ASSERT_EQ(perch->handParent.Get(), handObject->transform());
  EXPECT_EQ(perch->OverrideAccelTrackingPosition(), Vector3(1.0f, 1.0f, 1.0f));

  perch->ResetParent();
  EXPECT_EQ(perch->transform()->localPosition(), Vector3(0.0f, 0.1f, 0.0f)) << "still under the hand: untouched";

  auto* finger = MakeObject("finger");
  finger->transform()->SetPosition(Vector3(3.0f, 0.0f, 0.0f));
  // The finger's position and the doubled scale leave a local pose that ResetParent must wipe out.
  // The perch returns to the hand's origin, so the earlier 0.1 offset is not restored.
  perch->transform()->SetParent(finger->transform(), true);
  perch->transform()->SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
  perch->ResetParent();
  EXPECT_EQ(perch->transform()->parent(), handObject->transform());
  EXPECT_EQ(perch->transform()->localPosition(), Vector3::zero);
  EXPECT_EQ(perch->transform()->localScale(), Vector3::one);
  EXPECT_EQ(perch->transform()->position(), Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(PetTargetsTest, ActivatingTheBirdOntoTheGloveBringsAMovedPerchBackUnlessTheBirdLandsOnFingers) {
  struct Case {
    const char* label;
    float knuckleHopSpeed;  // above 0: finger landings
    bool reset;
  };
  for (const Case& c : {Case{"plain glove landings", 0.0f, true}, Case{"finger landings", 2.0f, false}}) {
    SCOPED_TRACE(c.label);
    FlyingPetBrain* bird = MakeBird();
    // Set before ActivateBird, since this value decides whether the moved perch is brought back:
    // at 0 it returns to the hand, at 2 it stays on the finger.
    aerie::testing::PerchingOf(bird).knuckleHopSpeed = c.knuckleHopSpeed;
    auto* hand = MakeObject("hand");
    auto* perchObject = MakeInactiveObject("perch");
    perchObject->transform()->SetParent(hand->transform(), false);
    auto* perch = perchObject->AddComponent<FlyToTargetHand>();
    perchObject->SetActive(true);
    auto* finger = MakeObject("finger");
    perch->transform()->SetParent(finger->transform(), true);
    bird->ActivateBird(Vector3(0, 1, 0), engine::Quaternion::identity, perch);
    EXPECT_EQ(perch->transform()->parent(), c.reset ? hand->transform() : finger->transform());
  }
}

TEST_F(PetTargetsTest, TheHandOverTargetIsFoundThroughItsInstance) {
  auto* handOver = MakeComponent<DropTargetHand>("hand over");
  // The target is filled in after Awake has already set the instance. That works because FlyTarget
  // reads the reference at each call.
  handOver->flyTarget = MakeTarget("at hand");
  ASSERT_EQ(DropTargetHand::instance.Get(), handOver);
  EXPECT_EQ(DropTargetHand::instance->FlyTarget(), handOver->flyTarget.Get());
}

// A target that moves at a fixed velocity.
class Walker : public engine::Behaviour, public IVelocityProvider {
  // Both bases matter to SetIVP: it looks the provider up by interface, then casts it to a
  // component so that the pointer is used only while that component lives.
  AERIE_COMPONENT(Walker, engine::Behaviour)
 public:
  Vector3 Velocity() const override { return velocity; }
  Vector3 velocity;
};

// Sets up a drop target linked to a victim at the origin, with a separate body standing in for the
// bird. The throw cap of 2 and the approach range of 3 enter the expected values below.
class DropAimTest : public PetTargetsTest {
 protected:
  void SetUp() override {
    engine::Physics::SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    victim = MakeTarget("victim");
    drop = MakeTarget<FlyToDropTarget>("drop");
    drop->maxThrowSpeed = 2.0f;
    drop->dropApproachRange = 3.0f;
    // The setter also looks up the velocity provider. The victim has none yet, so it counts as
    // standing still until SetIVP is called again.
    drop->SetLinkedTarget(victim);
    auto* birdObject = MakeObject("bird body");
    body = birdObject->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
  }
  FlyToTarget* victim = nullptr;
  FlyToDropTarget* drop = nullptr;
  engine::Rigidbody* body = nullptr;
};

// With s = sqrt(yvel² + 2·g·d), the free fall gives s = g and a time of 1. Thrown up from the
// target's height, s equals yvel, the earlier root is 0 and is passed over, and (g + g) / g = 2
// remains. A start below the target has its drop clamped to 0, so the time is 0.
TEST_F(DropAimTest, TheFallTimeCountsFromTheHeightAboveAndTheUpwardSpeed) {
  const float g = 9.81f;
  struct Case {
    float height, yvel, time;
  } cases[] = {
      {g / 2.0f, 0.0f, 1.0f},  // free fall of 1 s
      {0.0f, g, 2.0f},         // thrown up and back
      {-4.0f, 0.0f, 0.0f},     // already below: no fall
      {1.5f * g, -g, 1.0f},    // thrown down: s = 2g, (yvel + s) / g
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FlyToDropTarget::GetTimeToTargetY(Vector3(0.0f, c.height, 0.0f), Vector3::zero, c.yvel), c.time, 1e-5f)
        << c.height << " " << c.yvel;
  }
  // SetUp sets gravity again before each drop test, so this change does not carry over to the next
  // one.
  engine::Physics::SetGravity(Vector3(0.0f, 0.0f, -9.81f));
  EXPECT_EQ(FlyToDropTarget::GetTimeToTargetY(Vector3(0.0f, 5.0f, 0.0f), Vector3::zero, 0.0f), 0.0f)
      << "gravity without a vertical part: no fall time instead of a division by zero";
}

TEST_F(DropAimTest, TheReleaseIsCorrectedByTheHorizontalMissOverTheFallTimeCappedAtTheThrowSpeed) {
  const Vector3 overhead(0.0f, 9.81f / 2.0f, 0.0f);  // 1 s of fall
  EXPECT_EQ(drop->AdjustVelocityToHit(overhead, Vector3::zero), Vector3::zero) << "exactly overhead: no correction";
  // One metre short over a fall of one second needs 1 m/s, which is under the cap of 2.
  EXPECT_EQ(drop->AdjustVelocityToHit(overhead + Vector3(-1.0f, 0.0f, 0.0f), Vector3::zero), Vector3(1.0f, 0.0f, 0.0f));
  // Moving at 1 m/s from z = 10, the object would land at 11, a miss of -11. The correction is cut
  // to -2 and added to the current speed, leaving -1.
  const Vector3 capped = drop->AdjustVelocityToHit(overhead + Vector3(0.0f, 0.0f, 10.0f), Vector3(0.0f, 0.0f, 1.0f));
  EXPECT_NEAR(capped.z, 1.0f - 2.0f, 1e-5f) << "correction of 11 m/s capped at 2";
  auto* walker = victim->gameObject()->AddComponent<Walker>();
  walker->velocity = Vector3(3.0f, 7.0f, 0.0f);
  // The walker was added after the victim was linked, so the provider has to be looked up again;
  // without this the target would still count as standing still.
  drop->SetIVP();
  // After 1 s the target is at x = 3 and the object at x = 1, so the correction is 2, exactly at
  // the cap and not shortened. The walker's vertical speed of 7 is left out.
  EXPECT_EQ(drop->AdjustVelocityToHit(overhead + Vector3(1.0f, 0.0f, 0.0f), Vector3::zero), Vector3(2.0f, 0.0f, 0.0f))
      << "leads the target's horizontal motion";
  EXPECT_EQ(drop->AdjustVelocityToHit(Vector3(0.0f, -1.0f, 0.0f), Vector3(0.5f, 0.0f, 0.0f)), Vector3(0.5f, 0.0f, 0.0f))
      << "below the target: no fall time, unchanged";
}

TEST_F(DropAimTest, AimingWithoutALinkedTargetIsLoggedAndKeepsTheVelocityOrTheOwnPosition) {
  drop->SetLinkedTarget(nullptr);
  drop->transform()->SetPosition(Vector3(4.0f, 5.0f, 6.0f));
  // From a height of 10 there would be a real fall and a sideways miss to correct, so the
  // unchanged velocity comes from the missing link.
  EXPECT_EQ(drop->AdjustVelocityToHit(Vector3(0.0f, 10.0f, 0.0f), Vector3(1.0f, 2.0f, 3.0f)),
            Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(LoggedError("without a linked target"));
  EXPECT_EQ(drop->GetActualTargetPosition(body), Vector3(4.0f, 5.0f, 6.0f));
}

// Which branch aims the bird depends on lastDistanceSq from the previous call, so the test seeds
// it before each stage. The limit is the approach range squared, 3² = 9.
TEST_F(DropAimTest, TheBirdAimsAboveTheTargetUntilCloseAndHighThenHoldsItsHeightLeadingByTheFallTime) {
  victim->transform()->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
  victim->extraTargetHeight = 1.0f;
  drop->MinDropHeight = 2.0f;
  body->SetPosition(Vector3(0.0f, 5.0f, 0.0f));
  // 100 is above 9, so the far branch applies although the bird at height 5 is already high
  // enough. The aim is max(2, 1) = 2 above the victim, and the call stores the horizontal distance
  // 10² = 100 again.
  drop->lastDistanceSq = 100.0f;
  // Far: above the target by the larger of the two heights; the still bird drops straight.
  EXPECT_EQ(drop->GetActualTargetPosition(body), Vector3(10.0f, 2.0f, 0.0f));
  EXPECT_FLOAT_EQ(drop->lastDistanceSq, 100.0f);

  // Close and high: the bird's own height, less its horizontal motion over the fall time.
  body->SetPosition(Vector3(9.0f, 9.81f / 2.0f, 0.0f));
  body->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
  // 1 is within 9 and the bird's 4.905 is above the required 2, so its height is held. The fall
  // takes 1 s, during which the bird's 1 m/s carries the object one metre, moving the aim from x =
  // 10 to 9.
  drop->lastDistanceSq = 1.0f;
  const Vector3 aim = drop->GetActualTargetPosition(body);
  EXPECT_NEAR(aim.x, 9.0f, 1e-4f);
  EXPECT_NEAR(aim.y, 9.81f / 2.0f, 1e-4f);
  // Both calls rewrite lastDistanceSq, but the aim is now directly at the bird, so the value stays
  // near 0 and they take the same close branch.
  EXPECT_EQ(drop->GetTargetNavPosition(body), drop->GetActualTargetPosition(body));
  EXPECT_NEAR(drop->lastDistanceSq, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace game
