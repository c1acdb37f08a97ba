#include "game/bird/flight/brain/flying_pet_brain.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/player/player_state/player_inventory.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

class FlyingPetBrainTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    auto* go = MakeInactiveObject("bird");
    low = go->AddComponent<FlyStats>();
    high = go->AddComponent<FlyStats>();
    flyTo = go->AddComponent<FlyTo>();
    flyTo->stats = {low, high};
    bird = go->AddComponent<FlyingPetBrain>();
    go->SetActive(true);
    circle = MakeComponent<FlyToTarget>("circle");
    circle->circle = true;
    bird->circleTarget = circle;
    bird->defaultCircleAlt = 6.0f;
    FlyingPetBrain::onFlyTargetChanged.Add([this](FlyToTarget* t) { announced.push_back(t); });
  }
  FlyToTarget* Target(const char* name) { return MakeComponent<FlyToTarget>(name); }

  FlyStats* low = nullptr;
  FlyStats* high = nullptr;
  FlyTo* flyTo = nullptr;
  FlyingPetBrain* bird = nullptr;
  FlyToTarget* circle = nullptr;
  std::vector<FlyToTarget*> announced;
};

TEST_F(FlyingPetBrainTest, TheFirstBrainFillsTheTriggerFamiliesWithTheAnimatorsHashes) {
  EXPECT_EQ(FlyingPetBrain::pet.Get(), bird);
  EXPECT_EQ(FlyingPetBrain::prelandTriggers[0], engine::Animator::StringToHash("preland"));
  EXPECT_EQ(FlyingPetBrain::prelandTriggers[4], engine::Animator::StringToHash("preland4"));
  EXPECT_EQ(FlyingPetBrain::takeoffTriggers[6], engine::Animator::StringToHash("takeoff6"));
  EXPECT_EQ(FlyingPetBrain::landEndTriggers[1], engine::Animator::StringToHash("landend1"));
  EXPECT_EQ(FlyingPetBrain::landEndHandTriggers[3], engine::Animator::StringToHash("landend_hand3"));
  auto* second = MakeObject("hatchling")->AddComponent<FlyingPetBrain>();
  EXPECT_EQ(FlyingPetBrain::pet.Get(), second) << "the brain created last is the active bird";
}

TEST_F(FlyingPetBrainTest, DuringALockOutOnlyTheLastCommandSurvivesAndIsReplayedOnceItEnds) {
  FlyToTarget* perch = Target("perch");
  perch->forceLandLockout = 1.0f;
  perch->ForceLandHere("");
  EXPECT_EQ(perch->forcedLandings, 1);
  ASSERT_TRUE(bird->LockedOut());
  FlyToTarget* first = Target("first");
  FlyToTarget* second = Target("second");
  bird->RequestFlyToTarget(first, false);
  bird->RequestCircleOver(Vector3(1.0f, 2.0f, 3.0f), false);
  bird->RequestFlyToTarget(second, false);
  StepFrames(10);
  EXPECT_TRUE(announced.empty()) << "stored while locked out";
  StepSeconds(1.0f);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], second);
  StepFrames(3);
  EXPECT_EQ(announced.size(), 1u) << "replayed once";
}

TEST_F(FlyingPetBrainTest, AStoredCircleGoesToTheCircleTargetAtTheCirclingHeight) {
  bird->ForceLandImmediate(Target("perch"), "", 0.5f, false, true, false);
  bird->RequestCircleOver(Vector3(1.0f, 2.0f, 3.0f), false);
  StepSeconds(0.6f);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], circle);
  EXPECT_EQ(circle->transform()->position(), Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(circle->extraTargetHeight, 6.0f);
}

TEST_F(FlyingPetBrainTest, ALockOutThatIgnoresAllDropsWhatCameDuringIt) {
  FlyToTarget* perch = Target("perch");
  perch->forceLandLockout = 0.5f;
  perch->lockoutIgnoresAll = true;
  perch->ForceLandHere("");
  bird->RequestFlyToTarget(Target("whistled"), false);
  bird->RequestFlyToHand(Target("hand"));
  StepSeconds(0.6f);
  EXPECT_TRUE(announced.empty());
  bird->RequestFlyToTarget(perch, false);
  EXPECT_EQ(announced.size(), 1u) << "after the lock-out commands act at once";
}

TEST_F(FlyingPetBrainTest, AForcedLandingOnTheSamePerchIsIgnoredUnlessAllowedAndAnotherPerchTakesOffFirst) {
  auto* animator = bird->gameObject()->AddComponent<engine::Animator>();
  bird->animator = animator;
  int takeOffs = 0;
  FlyingPetBrain::onTakeOff.Add([&] { ++takeOffs; });
  FlyToTarget* perch = Target("perch");
  bird->ForceLandImmediate(perch, "sit", 2.0f, false, true, false);
  EXPECT_EQ(takeOffs, 0);
  bird->AbortLinkup();
  EXPECT_FALSE(bird->LockedOut());
  bird->ForceLandImmediate(perch, "sit", 2.0f, false, true, false);
  EXPECT_FALSE(bird->LockedOut()) << "already there: nothing happens";
  bird->ForceLandImmediate(perch, "sit", 2.0f, true, false, false);
  EXPECT_TRUE(bird->LockedOut());
  EXPECT_EQ(takeOffs, 0) << "the same perch";
  bird->ForceLandImmediate(Target("other"), "", 2.0f, false, true, false);
  EXPECT_EQ(takeOffs, 1) << "leaving the perch for another sends the take-off to the bird";
  EXPECT_TRUE(announced.empty()) << "forced landings are not announced";
}

TEST_F(FlyingPetBrainTest, ATargetsBoredomTimeArmsBoredomAndAnAttackSwitchesHuntingOnlyForAHunt) {
  FlyToTarget* perch = Target("perch");
  perch->boredomTime = 4.0f;
  bird->RequestFlyToTarget(perch, true);
  EXPECT_TRUE(bird->boredomTimer.IsSet());
  EXPECT_NEAR(bird->boredomTimer.Remaining(), 4.0f, 1e-4f);
  bird->RequestFlyToHand(Target("hand"));
  EXPECT_FALSE(bird->boredomTimer.IsSet());

  auto* prey = MakeComponent<PetAttackTarget>("prey");
  prey->flyTo = prey->gameObject()->AddComponent<PetAttackFlyTo>();
  prey->isHunt = true;
  bird->RequestAttack(prey);
  EXPECT_TRUE(bird->hunting);
  EXPECT_EQ(announced.back(), prey->flyTo.Get());
  bird->RequestFlyToTarget(perch, false);
  EXPECT_FALSE(bird->hunting);
  bird->NotifyPlayerAttacked(prey);
  EXPECT_FALSE(bird->hunting) << "a bird away from the hand does not strike back";
  bird->landedOnHand = true;
  bird->NotifyPlayerAttacked(prey);
  EXPECT_TRUE(bird->hunting);
}

TEST_F(FlyingPetBrainTest, CommandsSetTheFollowersTargetAndAForcedLandingMakesThePerchTheTargetActedOn) {
  ASSERT_EQ(bird->flyTo.Get(), flyTo) << "found when the brain is created";
  FlyToTarget* perch = Target("perch");
  bird->RequestFlyToTarget(perch, false);
  EXPECT_EQ(flyTo->target.Get(), perch);
  FlyToTarget* hand = Target("hand");
  bird->RequestFlyToHand(hand);
  EXPECT_EQ(flyTo->target.Get(), hand);
  FlyToTarget* branch = Target("branch");
  bird->ForceLandImmediate(branch, "", 0.0f, false, true, false);
  EXPECT_EQ(flyTo->target.Get(), branch);
  EXPECT_EQ(flyTo->prevTarget.Get(), branch) << "no new flight starts towards the perch";
  EXPECT_EQ(bird->LandedAt(), branch->transform());
}

TEST_F(FlyingPetBrainTest, TheHatchlingsUnlockChoosesTheHighestStats) {
  bird->RefreshBirdStats();
  EXPECT_EQ(flyTo->Stats(), low);
  PlayerInventory::instance().playerUnlocks = PlayerInventory::HIGH_BABY_STATS;
  bird->RefreshBirdStats();
  EXPECT_EQ(flyTo->Stats(), high);
}

TEST_F(FlyingPetBrainTest, ReachingATargetSuppressesTheDisruptionForItsFramesKeepingALaterFrame) {
  FlyToTarget* next = Target("next");
  struct Case {
    int frames, before;
    bool later;  // the follower's frame after is the target's (current frame + frames), else `before`
  } cases[] = {{0, 7, false}, {-3, 7, false}, {5, 0, true}, {5, 100000, false}};
  for (const Case& c : cases) {
    FlyToTarget* reached = Target("reached");
    reached->flyToAfterReach = next;
    reached->suppressDisruptFrames = c.frames;
    flyTo->suppressDisruptUntil = c.before;
    reached->Reached();
    const int expected = c.later ? engine::Time::frameCount() + c.frames : c.before;
    EXPECT_EQ(flyTo->suppressDisruptUntil, expected) << c.frames << " " << c.before;
    EXPECT_EQ(flyTo->target.Get(), next);
  }
}

TEST_F(FlyingPetBrainTest, ADropReleasesOnlyADroppableLoadOfTheTargetsKindAndGoesOnToTheLinkedTarget) {
  using D = BirdDroppableObject;
  struct Case {
    const char* label;
    bool carrying;
    bool droppable;
    D::DropTargetType load;
    bool followingDrop;  // the follower flies to the drop target
    bool linked;
    bool drops;
  };
  const Case cases[] = {
      {"nothing carried", false, false, D::GROUND, true, true, false},
      {"a load that is not droppable", true, false, D::GROUND, true, true, false},
      {"a load of another kind", true, true, D::PLAYER, true, true, false},
      {"on to the linked target", true, true, D::GROUND, true, true, true},
      {"no linked target: circles over the drop", true, true, D::GROUND, true, false, true},
      {"the follower is elsewhere: stays", true, true, D::GROUND, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FlyToTarget* linked = Target("cart");
    auto* drop = MakeObject("drop")->AddComponent<FlyToDropTarget>();
    drop->transform()->SetPosition({4, 0, 4});
    drop->dropTarget = D::GROUND;
    if (c.linked) drop->SetLinkedTarget(linked);
    engine::GameObject* load = MakeObject("load");
    D* droppable = c.droppable ? load->AddComponent<D>() : nullptr;
    if (droppable != nullptr) {
      droppable->targetType = c.load;
      droppable->body = load->AddComponent<engine::Rigidbody>();
    }
    auto* pickup = load->AddComponent<BirdPickupableObject>();
    if (c.carrying) ASSERT_TRUE(bird->FinishPickup(pickup, false));
    FlyToTarget* elsewhere = Target("elsewhere");
    flyTo->target = c.followingDrop ? static_cast<FlyToTarget*>(drop) : elsewhere;
    EXPECT_EQ(bird->TryDropOn(drop, {1, 2, 3}), c.drops);
    // A dropped object starts its release window.
    EXPECT_EQ(droppable != nullptr && droppable->enabled(), c.drops);
    EXPECT_EQ(bird->HeldObject() == nullptr, c.drops || !c.carrying);
    FlyToTarget* expected = c.followingDrop ? static_cast<FlyToTarget*>(drop) : elsewhere;
    if (c.drops && c.followingDrop) expected = c.linked ? linked : circle;
    EXPECT_EQ(flyTo->target.Get(), expected);
    if (c.drops) {
      EXPECT_EQ(droppable->body->velocity(), Vector3(1, 2, 3));
      if (c.followingDrop && !c.linked) {
        EXPECT_EQ(circle->transform()->position(), Vector3(4, 0, 4));
      }
    }
    bird->ReleaseHeldObject();
  }
}

TEST_F(FlyingPetBrainTest, FetchingThisFrameHoldsOnlyInTheFrameOfTheFetch) {
  EXPECT_FALSE(bird->FetchingThisFrame());
  bird->fetchFrame = engine::Time::frameCount();
  EXPECT_TRUE(bird->FetchingThisFrame());
  StepFrame();
  EXPECT_FALSE(bird->FetchingThisFrame());
}

}  // namespace
}  // namespace game
