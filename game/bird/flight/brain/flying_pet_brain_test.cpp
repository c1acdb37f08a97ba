/*
 * Exercises the bird's brain by building one bird from components, giving it commands and reading
 * back where it was sent. A command ends up as a target on the follower, an entry in the announced
 * list, played sounds and glove writes, and most tests check some of these after stepping
 * simulated time. A lock-out started by a forced landing diverts commands into one stored slot, so
 * tests that loop over cases call Fresh first to empty that slot and the records. The interest
 * list, petting blockers, hooks and events are static members of the brain, shared by whatever
 * birds exist. Small doubles stand in for the flight model, the interests and the bored
 * activities, so that landing and timing are under the test's control.
 */
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/companion/perching/landed_behaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math/random.h"
#include "engine/nav/nav_test_support.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/companion/perching/pet_look_at.h"
#include "game/bird/flight/brain/bored_bird_activity_base.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/enemies/targets/pet_attack_target.h"
#include "game/player/player_state/player_inventory.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// A flight model that lands at once when a landing is forced, telling the bird's components as
// the real one does, and that may be about to take off.
class LandingManeuvers : public FlyManeuversBase {
  AERIE_COMPONENT(LandingManeuvers, FlyManeuversBase)

 public:
  // Lets a test put the bird just before take-off, which decides whether a toss off the hand
  // starts a circle or only hands its launch on to the flight model.
  bool IsPreTakeoff() const override { return preTakeoff; }
  bool flying() const override { return false; }
  void ManeuverTo(FlyToTarget*, bool) override {}
  void ManeuverTo(FlyToTarget*, engine::Vector3, bool) override {}
  // Landing is reported before this returns, so a test can ask Landed() or LandedAt() right after
  // ForceLandImmediate without stepping a frame.
  void ForceLanding(FlyToTarget* perch) override {
    gameObject()->SendMessage("OnLanded", static_cast<engine::Object*>(perch));
  }
  bool TakingOff() const override { return false; }
  // Keeps the launch vector so that the toss test can see it was passed on unchanged.
  void SetHandLaunch(engine::Vector3 v) override { launch = v; }
  void Fall() override {}
  void UpdateStats(FlyTo*) override {}

  bool preTakeoff = false;
  engine::Vector3 launch;
};

// Something the bird may take interest in, at a distance from its eye.
class Curiosity : public engine::Behaviour, public IPetTarget {
  AERIE_COMPONENT(Curiosity, engine::Behaviour)
 public:
  FlyingPetBrain::Priorities Priority() const override { return priority; }
  // Both bases have a transform(), so the interface's one is answered explicitly with the
  // component's own.
  engine::Transform* transform() const override { return Component::transform(); }
  float noticeRange() const override { return notice; }
  float ignoreRange() const override { return ignore; }
  bool AllowImmediateFixedTurn() const override { return false; }
  bool AllowTurn() const override { return true; }
  FlyingPetBrain::Priorities priority = FlyingPetBrain::interest;
  // A thing is first noticed within 10 of the eye and let go beyond 20. The tests place one at 12,
  // which is not picked up, and move a chosen one to 25, which is dropped.
  float notice = 10.0f;
  float ignore = 20.0f;
};

// A bored-bird activity that counts how often it is started.
class CountedActivity : public BoredBirdActivityBase {
  AERIE_COMPONENT(CountedActivity, BoredBirdActivityBase)
 public:
  // Leaves the count as the sole effect, so a second start shows as 2 instead of being hidden by
  // the first.
  void DoActivity() override { ++done; }
  int done = 0;
};

// What the brain wrote to the left glove's whistle pose.
std::vector<bool> gloveWrites;

// The fixture holds one complete bird in flight plus the places it can be sent. Its pointers refer
// to objects of the test world, and announced collects the targets in the order the brain reports
// them.
class FlyingPetBrainTest : public engine::nav_test::NavTest {
 protected:
  void SetUp() override {
    auto* rig = MakeComponent<FakeVRModeManager>("rig");
    // The glove's whistle pose is checked in this gamepad mode, so the mode is set before any
    // command is given.
    rig->controllerMode = FakeVRModeManager::GAMEPADFPS;
    head = MakeObject("head")->transform();
    head->SetPosition({0, 1.6f, 0});
    rig->activeConfig.head = head;
    gloveWrites.clear();
    // The lambda captures nothing and writes to a vector outside the fixture. That vector outlives
    // a test, which is why it is cleared just before.
    FlyingPetBrain::hooks.setLeftGloveWhistle = [](bool on) { gloveWrites.push_back(on); };

    // The object stays inactive until its components and the brain's fields are in place. A brain
    // added to an active object looks for its targets, bone and animator at once and logs an error
    // for each one missing, as the stray bird's test shows.
    auto* go = MakeInactiveObject("bird");
    maneuvers = go->AddComponent<LandingManeuvers>();
    low = go->AddComponent<FlyStats>();
    high = go->AddComponent<FlyStats>();
    flyTo = go->AddComponent<FlyTo>();
    // The order matters: the first entry is the one used without unlocks, and the last is the one
    // the hatchling's unlock selects.
    flyTo->stats = {low, high};
    audio = go->AddComponent<BirdAudioEffects>();
    landed = go->AddComponent<LandedBehaviour>();
    landed->SetEnabled(false);  // in flight
    look = go->AddComponent<PetLookAt>();
    go->AddComponent<engine::Animator>();
    bird = go->AddComponent<FlyingPetBrain>();
    circle = MakeComponent<FlyToTarget>("circle");
    circle->circle = true;
    bird->circleTarget = circle;
    // The two circling heights differ so that a test can tell which was used: 6 for a commanded
    // circle, 9 when the bird circles because it found no ground to land on.
    bird->defaultCircleAlt = 6.0f;
    bird->hurtCircleAlt = 9.0f;
    drop = MakeComponent<FlyToDropTarget>("drop");
    bird->dropTarget = drop;
    ground = MakeComponent<FlyToTarget>("ground");
    bird->groundLandingTarget = ground;
    bird->visionBone = MakeObject("eye", go)->transform();
    // Every sound has its own name, so the list of played names shows which command spoke.
    bird->changeTargetSound = "change";
    bird->changeTargetSoundWithNeedles = "change-needles";
    bird->goToHandSound = "to-hand";
    bird->attackSound = "attack";
    bird->refuseCommandSound = "refuse";
    // From here the brain is live, so whatever it reads at creation must be set above this line.
    go->SetActive(true);
    hand = MakeComponent<FlyToTargetHand>("hand");
    // Records targets in order, which lets tests check both that a command acted and that it acted
    // once. Forced landings do not show up here.
    FlyingPetBrain::onFlyTargetChanged.Add([this](FlyToTarget* t) { announced.push_back(t); });
  }
  // The hooks are static, so they are put back to their defaults lest the next test write through
  // this one's lambda.
  void TearDown() override { FlyingPetBrain::hooks = {}; }
  FlyToTarget* Target(const char* name) { return MakeComponent<FlyToTarget>(name); }
  PetAttackTarget* Prey(const char* name) {
    auto* prey = MakeComponent<PetAttackTarget>(name);
    // An attack needs this fly target: RequestAttack on prey without one logs an error and changes
    // nothing.
    prey->flyTo = prey->gameObject()->AddComponent<PetAttackFlyTo>();
    return prey;
  }
  // The bird carries an object dropped on targets of `kind`.
  void Carry(BirdDroppableObject::DropTargetType kind) {
    engine::GameObject* load = MakeObject("load");
    auto* droppable = load->AddComponent<BirdDroppableObject>();
    droppable->targetType = kind;
    // An odd value on purpose of comparison: the drop target must later show the same 2.5, taken
    // over from the load.
    droppable->minDropHeight = 2.5f;
    // A failed assertion here leaves this helper but not the calling test, which would then go on
    // with an empty-handed bird.
    ASSERT_TRUE(bird->FinishPickup(load->AddComponent<BirdPickupableObject>(), false));
  }
  // A floor under the player, for landings on the ground.
  void Ground() {
    // The floor is far wider than the 4 m at which the bird lands from the player's head.
    Floor(40, 40);
    Surface();
    Build();
  }
  // Ends any lock-out and forgets what the bird said, what the glove showed and what was
  // announced.
  void Fresh() {
    // The stored command is dropped before the lock-out ends, otherwise ending it would replay
    // that command. The frame then lets pending work run, and the records are cleared last so that
    // nothing from that frame is left in them.
    bird->savedLockoutTarget = std::monostate{};
    bird->AbortLinkup();
    StepFrame();
    audio->played.clear();
    gloveWrites.clear();
    announced.clear();
  }

  engine::Transform* head = nullptr;
  LandingManeuvers* maneuvers = nullptr;
  FlyStats* low = nullptr;
  FlyStats* high = nullptr;
  FlyTo* flyTo = nullptr;
  BirdAudioEffects* audio = nullptr;
  LandedBehaviour* landed = nullptr;
  PetLookAt* look = nullptr;
  FlyingPetBrain* bird = nullptr;
  FlyToTarget* circle = nullptr;
  FlyToDropTarget* drop = nullptr;
  FlyToTarget* ground = nullptr;
  FlyToTargetHand* hand = nullptr;
  std::vector<FlyToTarget*> announced;
};

using Sounds = std::vector<std::string>;

TEST_F(FlyingPetBrainTest, TheFirstBrainFillsTheTriggerFamiliesWithTheAnimatorsHashes) {
  EXPECT_EQ(FlyingPetBrain::pet.Get(), bird);
  EXPECT_EQ(FlyingPetBrain::prelandTriggers[0], engine::Animator::StringToHash("preland"));
  // The first trigger of a family has the bare name and the later ones carry their index, so entry
  // 0 is "preland" and entry 4 is "preland4".
  EXPECT_EQ(FlyingPetBrain::prelandTriggers[4], engine::Animator::StringToHash("preland4"));
  EXPECT_EQ(FlyingPetBrain::takeoffTriggers[6], engine::Animator::StringToHash("takeoff6"));
  EXPECT_EQ(FlyingPetBrain::landEndTriggers[1], engine::Animator::StringToHash("landend1"));
  EXPECT_EQ(FlyingPetBrain::landEndHandTriggers[3], engine::Animator::StringToHash("landend_hand3"));
  // This object is active, so the second brain is created at once and takes over as the active
  // bird.
  auto* second = MakeObject("hatchling")->AddComponent<FlyingPetBrain>();
  EXPECT_EQ(FlyingPetBrain::pet.Get(), second) << "the brain created last is the active bird";
}

TEST_F(FlyingPetBrainTest, DuringALockOutOnlyTheLastCommandSurvivesAndIsReplayedOnceItEnds) {
  FlyToTarget* perch = Target("perch");
  // The lock-out length comes from the perch here, whereas direct calls to ForceLandImmediate pass
  // it as the third argument.
  perch->forceLandLockout = 1.0f;
  perch->ForceLandHere("");
  EXPECT_EQ(perch->forcedLandings, 1);
  ASSERT_TRUE(bird->LockedOut());
  FlyToTarget* first = Target("first");
  FlyToTarget* second = Target("second");
  bird->RequestFlyToTarget(first, false);
  // A point between two targets shows that the single slot is overwritten whatever kind of command
  // it held.
  bird->RequestCircleOver(Vector3(1.0f, 2.0f, 3.0f), false);
  bird->RequestFlyToTarget(second, false);
  StepFrames(10);
  EXPECT_TRUE(announced.empty()) << "stored while locked out";
  // Together with the ten frames before, this passes the end of the one-second lock-out, and the
  // stored target is then flown to without a new command.
  StepSeconds(1.0f);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], second);
  StepFrames(3);
  EXPECT_EQ(announced.size(), 1u) << "replayed once";
}

TEST_F(FlyingPetBrainTest, AStoredCircleGoesToTheCircleTargetAtTheCirclingHeight) {
  // Half a second of lock-out, so the 0.6 seconds stepped below are enough for the replay.
  bird->ForceLandImmediate(Target("perch"), "", 0.5f, false, true, false);
  bird->RequestCircleOver(Vector3(1.0f, 2.0f, 3.0f), false);
  StepSeconds(0.6f);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], circle);
  EXPECT_EQ(circle->transform()->position(), Vector3(1.0f, 2.0f, 3.0f));
  // 6 is the default circling height. The replay must set it like a direct command does, not just
  // move the circle target.
  EXPECT_FLOAT_EQ(circle->extraTargetHeight, 6.0f);
}

TEST_F(FlyingPetBrainTest, ALockOutThatIgnoresAllDropsWhatCameDuringIt) {
  FlyToTarget* perch = Target("perch");
  perch->forceLandLockout = 0.5f;
  // With this flag the slot stays empty during the lock-out, so there is nothing to replay when it
  // ends.
  perch->lockoutIgnoresAll = true;
  perch->ForceLandHere("");
  bird->RequestFlyToTarget(Target("whistled"), false);
  bird->RequestFlyToHand(Target("hand"));
  StepSeconds(0.6f);
  EXPECT_TRUE(announced.empty());
  // The perch is where the bird already sits, yet the command is still announced: the check for
  // the same perch belongs to forced landings.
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
  // Ends the lock-out but leaves the bird on its perch, so the next call is a landing on the same
  // perch with no lock-out to hide its effect.
  bird->AbortLinkup();
  EXPECT_FALSE(bird->LockedOut());
  bird->ForceLandImmediate(perch, "sit", 2.0f, false, true, false);
  EXPECT_FALSE(bird->LockedOut()) << "already there: nothing happens";
  // The fourth argument allows landing again on the perch already held. The lock-out starts anew,
  // but no take-off is sent because the bird does not leave.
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
  // The call to the hand clears the boredom that the perch armed, so a bird on its way to the
  // player does not wander off to an activity.
  bird->RequestFlyToHand(Target("hand"));
  EXPECT_FALSE(bird->boredomTimer.IsSet());

  auto* prey = MakeComponent<PetAttackTarget>("prey");
  prey->flyTo = prey->gameObject()->AddComponent<PetAttackFlyTo>();
  // The hunting flag follows this mark on the prey, and the next plain flight command clears it
  // again.
  prey->isHunt = true;
  bird->RequestAttack(prey);
  EXPECT_TRUE(bird->hunting);
  EXPECT_EQ(announced.back(), prey->flyTo.Get());
  bird->RequestFlyToTarget(perch, false);
  EXPECT_FALSE(bird->hunting);
  bird->NotifyPlayerAttacked(prey);
  EXPECT_FALSE(bird->hunting) << "a bird away from the hand does not strike back";
  // Striking back when the player attacks needs the bird on the hand. The same notification was
  // ignored two lines earlier for a bird elsewhere.
  aerie::testing::SetOnHand(bird, true);
  bird->NotifyPlayerAttacked(prey);
  EXPECT_TRUE(bird->hunting);
}

TEST_F(FlyingPetBrainTest, CommandsSetTheFollowersTargetAndAForcedLandingMakesThePerchTheTargetActedOn) {
  ASSERT_EQ(bird->flyTo.Get(), flyTo) << "found when the brain is created";
  FlyToTarget* perch = Target("perch");
  bird->RequestFlyToTarget(perch, false);
  EXPECT_EQ(flyTo->target.Get(), perch);
  // This local target hides the fixture's hand: a call to the hand accepts an ordinary target too.
  FlyToTarget* hand = Target("hand");
  bird->RequestFlyToHand(hand);
  EXPECT_EQ(flyTo->target.Get(), hand);
  FlyToTarget* branch = Target("branch");
  bird->ForceLandImmediate(branch, "", 0.0f, false, true, false);
  EXPECT_EQ(flyTo->target.Get(), branch);
  // The follower starts a flight when its target differs from the previous one. The landing sets
  // both to the branch, so the bird that already sits there is not sent flying to it.
  EXPECT_EQ(flyTo->prevTarget.Get(), branch) << "no new flight starts towards the perch";
  EXPECT_EQ(bird->LandedAt(), branch->transform());
}

TEST_F(FlyingPetBrainTest, TheHatchlingsUnlockChoosesTheHighestStats) {
  bird->RefreshBirdStats();
  EXPECT_EQ(flyTo->Stats(), low);
  // The unlock is read when RefreshBirdStats runs, so the stats are refreshed again after the
  // change.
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
  // Zero and negative frame counts leave the 7 alone. With 5 frames at frame n the follower gets n
  // + 5, which is later than 0, but a standing 100000 is later still and is kept. Reaching the
  // target must never shorten a suppression already running.
  for (const Case& c : cases) {
    FlyToTarget* reached = Target("reached");
    reached->flyToAfterReach = next;
    reached->suppressDisruptFrames = c.frames;
    flyTo->suppressDisruptUntil = c.before;
    // Reaching also sends the follower on to the next target, whether or not the suppression
    // changed.
    reached->Reached();
    const int expected = c.later ? engine::Time::frameCount() + c.frames : c.before;
    EXPECT_EQ(flyTo->suppressDisruptUntil, expected) << c.frames << " " << c.before;
    EXPECT_EQ(flyTo->target.Get(), next);
  }
}

TEST_F(FlyingPetBrainTest, ADropReleasesOnlyADroppableLoadOfTheTargetsKindAndGoesOnToTheLinkedTarget) {
  using D = BirdDroppableObject;
  // The columns separate two questions: whether the load is released, and whether the bird then
  // flies on. In the last row the load drops but the target stays, because the bird was not flying
  // to the drop target.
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
    // A new drop target per case, hiding the fixture's, so that a linked target from an earlier
    // case cannot carry over.
    auto* drop = MakeObject("drop")->AddComponent<FlyToDropTarget>();
    drop->transform()->SetPosition({4, 0, 4});
    drop->dropTarget = D::GROUND;
    if (c.linked) drop->SetLinkedTarget(linked);
    engine::GameObject* load = MakeObject("load");
    D* droppable = c.droppable ? load->AddComponent<D>() : nullptr;
    if (droppable != nullptr) {
      droppable->targetType = c.load;
      // The release velocity is read from this body, so the droppable needs one before it is let
      // go.
      droppable->body = load->AddComponent<engine::Rigidbody>();
    }
    auto* pickup = load->AddComponent<BirdPickupableObject>();
    if (c.carrying) {
      ASSERT_TRUE(bird->FinishPickup(pickup, false));
    }
    FlyToTarget* elsewhere = Target("elsewhere");
    // Written straight to the follower rather than by a command, since a command to a bird with a
    // load could be redirected to the bird's own drop target.
    flyTo->target = c.followingDrop ? static_cast<FlyToTarget*>(drop) : elsewhere;
    EXPECT_EQ(bird->TryDropOn(drop, {1, 2, 3}), c.drops);
    // A dropped object starts its release window.
    EXPECT_EQ(droppable != nullptr && droppable->enabled(), c.drops);
    // The hand-over leaves nothing held. A load that was refused is still carried, and a bird that
    // carried nothing stays empty.
    EXPECT_EQ(bird->HeldObject() == nullptr, c.drops || !c.carrying);
    FlyToTarget* expected = c.followingDrop ? static_cast<FlyToTarget*>(drop) : elsewhere;
    // The bird moves on only if it both dropped and was heading for this drop target: to the
    // linked target if there is one, else to the circle placed over the drop.
    if (c.drops && c.followingDrop) expected = c.linked ? linked : circle;
    EXPECT_EQ(flyTo->target.Get(), expected);
    if (c.drops) {
      EXPECT_EQ(droppable->body->velocity(), Vector3(1, 2, 3));
      if (c.followingDrop && !c.linked) {
        EXPECT_EQ(circle->transform()->position(), Vector3(4, 0, 4));
      }
    }
    // The refused loads are still held at this point, and the next case must begin with an
    // empty-handed bird.
    bird->ReleaseHeldObject();
  }
}

TEST_F(FlyingPetBrainTest, FetchingThisFrameHoldsOnlyInTheFrameOfTheFetch) {
  EXPECT_FALSE(bird->FetchingThisFrame());
  // The field holds a frame number and is compared with the current one, so the answer lapses by
  // itself in the next frame without being reset.
  bird->fetchFrame = engine::Time::frameCount();
  EXPECT_TRUE(bird->FetchingThisFrame());
  StepFrame();
  EXPECT_FALSE(bird->FetchingThisFrame());
}

// Each command as it is taken, stored during a lock-out and answered by an exhausted bird: its
// voice, the glove's whistle pose in gamepad mode, and where the bird goes.
TEST_F(FlyingPetBrainTest, EachCommandsLockOutVoiceGlovePoseAndExhaustedAnswer) {
  // Needed for the exhausted rows: without ground to land on, the bird would circle instead of
  // flying to the ground target.
  Ground();
  FlyToTarget* perch = Target("perch");
  FlyToTarget* toHand = Target("via-hand");  // leads to the hand once reached
  toHand->flyToAfterReach = hand;
  FlyToTarget* sturdy = Target("sturdy");
  // This mark lets an exhausted bird accept the target, so it goes there and speaks with its usual
  // voice instead of refusing.
  sturdy->validWhenExhausted = true;
  PetAttackTarget* prey = Prey("prey");
  enum Goes { TARGET, GROUND, CIRCLE };
  // The rows show the pattern. Calls to the hand work even when exhausted, the Force variants are
  // silent, and the NoAnim variants write no glove pose. Other commands write one value, which is
  // true if the target leads on to the hand.
  struct Case {
    const char* label;
    std::function<void()> command;
    FlyToTarget* target;  // where the command sends the bird
    Sounds voice;
    std::vector<bool> glove;
    Goes exhausted;  // where it goes when exhausted
    Sounds exhaustedVoice;
  };
  const Case cases[] = {
      {"RequestFlyToHand", [&] { bird->RequestFlyToHand(hand); }, hand, {"to-hand"}, {true, true}, TARGET, {"to-hand"}},
      {"RequestFlyToHandNoAnim",
       [&] { bird->RequestFlyToHandNoAnim(hand); },
       hand,
       {"to-hand"},
       {},
       TARGET,
       {"to-hand"}},
      {"ForceFlyToHand", [&] { bird->ForceFlyToHand(hand); }, hand, {}, {true, true}, TARGET, {}},
      {"ForceFlyToHandNoAnim", [&] { bird->ForceFlyToHandNoAnim(hand); }, hand, {}, {}, TARGET, {}},
      {"RequestFlyToTarget",
       [&] { bird->RequestFlyToTarget(perch, false); },
       perch,
       {"change"},
       {false},
       GROUND,
       {"refuse"}},
      {"RequestFlyToTarget silent", [&] { bird->RequestFlyToTarget(perch, true); }, perch, {}, {false}, GROUND, {}},
      {"RequestFlyToTarget to the hand after",
       [&] { bird->RequestFlyToTarget(toHand, true); },
       toHand,
       {},
       {true},
       GROUND,
       {}},
      {"RequestFlyToTarget valid when exhausted",
       [&] { bird->RequestFlyToTarget(sturdy, false); },
       sturdy,
       {"change"},
       {false},
       TARGET,
       {"change"}},
      {"RequestCircleOver",
       [&] {
         bird->RequestCircleOver({3, 4, 5}, false);
       },
       circle,
       {"change", "change"},
       {false},
       GROUND,
       {"refuse"}},
      {"RequestCircleOver silent",
       [&] {
         bird->RequestCircleOver({3, 4, 5}, true);
       },
       circle,
       {},
       {false},
       GROUND,
       {}},
      {"RequestAttack", [&] { bird->RequestAttack(prey); }, prey->FlyTo(), {"attack"}, {false}, GROUND, {"refuse"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The flag is written directly because taking real damage would itself send a flying bird to
    // the ground and disturb the follower's target.
    bird->damageable->exhausted = false;
    Fresh();
    FlyToTarget* before = flyTo->FollowTarget();
    // Five seconds outlast this part of the case, so the command below must end up in the slot.
    // The landing makes its perch the follower's target, which is why the comparison value is read
    // afterwards.
    bird->ForceLandImmediate(Target("lockout"), "", 5.0f, false, true, false);
    before = flyTo->FollowTarget();
    c.command();
    EXPECT_EQ(flyTo->FollowTarget(), before) << "stored while locked out";
    EXPECT_FALSE(std::holds_alternative<std::monostate>(bird->savedLockoutTarget));
    EXPECT_TRUE(announced.empty());

    // Ends the lock-out and discards the command just stored, so what follows comes from the
    // second call alone.
    Fresh();
    c.command();
    EXPECT_EQ(flyTo->FollowTarget(), c.target);
    EXPECT_EQ(gloveWrites, c.glove);
    // The hand voice comes half a second after the call and at most once a second. Waiting 1.1
    // seconds lets it sound and lets the limit run out before the next call.
    StepSeconds(1.1f);
    EXPECT_EQ(audio->played, c.voice);

    Fresh();
    bird->damageable->exhausted = true;
    c.command();
    // An exhausted bird either obeys or lands: the refused commands send it to the ground target
    // even when they were silent.
    FlyToTarget* expected = c.exhausted == TARGET ? c.target : ground;
    EXPECT_EQ(flyTo->FollowTarget(), expected);
    StepSeconds(1.1f);
    EXPECT_EQ(audio->played, c.exhaustedVoice);
  }
}

// The call-to-hand voice sounds half a second after a call, at most once a second, and not
// from a bird that was switched off meanwhile.
TEST_F(FlyingPetBrainTest, TheCallToHandVoiceIsDelayedAndLimited) {
  struct Case {
    const char* label;
    float secondCallAfter;  // below 0: no second call
    bool switchedOff;
    size_t voices;
  } cases[] = {
      {"one call", -1.0f, false, 1},
      {"two calls within a second", 0.3f, false, 1},
      {"two calls a second apart", 1.2f, false, 2},
      {"the bird switched off before it speaks", -1.0f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StepSeconds(1.1f);  // the previous case's limit runs out
    Fresh();
    bird->RequestFlyToHand(hand);
    StepSeconds(0.4f);
    EXPECT_TRUE(audio->played.empty()) << "not before half a second";
    // Switched off at 0.4 seconds, just before the voice is due at 0.5.
    if (c.switchedOff) bird->gameObject()->SetActive(false);
    if (c.secondCallAfter >= 0.0f) {
      // The 0.4 seconds already stepped are taken off. For a second call at 1.2 seconds this steps
      // 0.8 more, and its voice is due at about 1.7, well inside the final wait.
      StepSeconds(c.secondCallAfter - 0.4f);
      // The variant without the pose shares the voice and its limit with the first call.
      bird->RequestFlyToHandNoAnim(hand);
    }
    StepSeconds(1.5f);
    EXPECT_EQ(audio->played.size(), c.voices);
    // The switched-off bird is brought back for whatever runs next.
    bird->gameObject()->SetActive(true);
  }
}

// A stored command replays by its kind; a call to the hand always with the voice and pose.
TEST_F(FlyingPetBrainTest, AStoredCommandReplaysByItsKind) {
  FlyToTarget* perch = Target("perch");
  PetAttackTarget* prey = Prey("prey");
  // What is kept during a lock-out is where to go, not how quietly it was asked. The silent flight
  // and the quiet call to the hand therefore replay with the voice, and the latter with the glove
  // pose too.
  struct Case {
    const char* label;
    std::function<void()> store;
    FlyToTarget* target;
    Sounds voice;
    std::vector<bool> glove;
  };
  const Case cases[] = {
      {"a point",
       [&] {
         bird->RequestCircleOver({1, 2, 3}, true);
       },
       circle,
       {"change", "change"},
       {false}},
      {"an attack", [&] { bird->RequestAttack(prey); }, prey->FlyTo(), {"attack"}, {false}},
      {"a silent target replays aloud", [&] { bird->RequestFlyToTarget(perch, true); }, perch, {"change"}, {false}},
      {"a quiet call to the hand", [&] { bird->ForceFlyToHandNoAnim(hand); }, hand, {"to-hand"}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Lets the previous case's voice limit run out, or the replayed call to the hand could stay
    // silent.
    StepSeconds(1.1f);
    Fresh();
    bird->ForceLandImmediate(Target("lockout"), "", 0.5f, false, true, false);
    c.store();
    EXPECT_TRUE(announced.empty());
    StepSeconds(0.6f);
    EXPECT_EQ(flyTo->FollowTarget(), c.target);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(gloveWrites, c.glove);
    // The replayed call to the hand speaks half a second after the replay, not after the original
    // command.
    StepSeconds(1.0f);
    EXPECT_EQ(audio->played, c.voice);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bird->savedLockoutTarget));
  }
}

// Which of the bird's interests it looks at: a kept one gives way to an equal one only at
// under half its squared range, to a higher priority always; with none kept, the last in
// range in list order wins the first pass.
TEST_F(FlyingPetBrainTest, InterestChoice) {
  struct Thing {
    float distance;
    FlyingPetBrain::Priorities priority = FlyingPetBrain::interest;
    float notice = 10.0f;
  };
  struct Case {
    const char* label;
    std::vector<Thing> kept;    // registered and chosen in a first frame
    std::vector<Thing> others;  // registered after it
    int chosen;                 // index into kept then others; -1: none
  };
  using P = FlyingPetBrain::Priorities;
  // With one kept at 4 m, half of its squared range is 8. A rival at 3 m has 9 and loses, while
  // one at 2.5 m has 6.25 and wins. Within the first pass the third thing is compared without
  // halving: 4 m beats 5 m because 16 is below 25, though it is not below 12.5.
  const Case cases[] = {
      {"an equal one at 3 m does not displace one at 4 m", {{4}}, {{3}}, 0},
      {"an equal one at 2.5 m does", {{4}}, {{2.5f}}, 1},
      {"a higher priority always does", {{4}}, {{9, P::food}}, 1},
      {"but not out of its notice range", {{4}}, {{9, P::food, 8}}, 0},
      {"a lower priority never does", {{4, P::food}}, {{1}}, 0},
      {"none kept: the later in range wins though farther", {}, {{2}, {5}}, 1},
      {"then a third must be nearer than the second", {}, {{2}, {5}, {4}}, 2},
      {"a third farther stays with the second", {}, {{2}, {5}, {6}}, 1},
      {"nothing in range", {}, {{12}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The list is static and could still hold entries of the previous case.
    FlyingPetBrain::interestingTargets.clear();
    std::vector<Curiosity*> made;
    auto make = [&](const Thing& t) {
      auto* thing = MakeComponent<Curiosity>("thing");
      // Placed relative to the eye, from which the ranges are measured, not relative to the bird's
      // own origin.
      thing->transform()->SetPosition(bird->VisionBone()->position() + Vector3(t.distance, 0, 0));
      thing->priority = t.priority;
      thing->notice = t.notice;
      FlyingPetBrain::AddInterestObject(thing);
      made.push_back(thing);
    };
    for (const Thing& t : c.kept) make(t);
    // The first call turns the kept things into a standing interest. With none registered it
    // chooses nothing, so the second call is a true first pass.
    bird->ChooseInterest();
    for (const Thing& t : c.others) make(t);
    bird->ChooseInterest();
    IPetTarget* expected = c.chosen >= 0 ? made[static_cast<size_t>(c.chosen)] : nullptr;
    EXPECT_EQ(bird->CurrentInterest(), expected);
    // The choice is also handed to the landed behaviour, even though it is switched off while the
    // bird flies.
    EXPECT_EQ(landed->turnToTarget.Get(), expected != nullptr ? expected->transform() : nullptr)
        << "the perched bird looks at it";
    // Destroyed immediately so that the next case does not begin with this one still chosen.
    for (Curiosity* thing : made) engine::Object::DestroyImmediate(thing->gameObject());
  }
}

TEST_F(FlyingPetBrainTest, AnInterestIsDroppedOutOfRangeRemovedOrDestroyedAndNeverReadAfter) {
  auto* thing = MakeComponent<Curiosity>("thing");
  thing->transform()->SetPosition(bird->VisionBone()->position() + Vector3(3, 0, 0));
  FlyingPetBrain::AddInterestObject(thing);
  FlyingPetBrain::AddInterestObject(thing);
  EXPECT_EQ(FlyingPetBrain::interestingTargets.size(), 1u) << "no duplicates";
  FlyingPetBrain::AddInterestObject(nullptr);
  EXPECT_EQ(FlyingPetBrain::interestingTargets.size(), 1u);
  // The brain picks interests in its own frame work, so no direct call is needed here.
  StepFrame();
  EXPECT_TRUE(bird->IsInterestTarget(thing));
  EXPECT_TRUE(bird->hasInterestedObject());

  thing->transform()->SetPosition(bird->VisionBone()->position() + Vector3(25, 0, 0));
  StepFrame();
  EXPECT_FALSE(bird->hasInterestedObject()) << "beyond its ignore range";

  thing->transform()->SetPosition(bird->VisionBone()->position() + Vector3(3, 0, 0));
  StepFrame();
  // No frame is stepped before the check: removal must clear the bird's current interest itself,
  // since the caller may destroy the object next.
  FlyingPetBrain::RemoveInterestObject(thing);
  EXPECT_FALSE(bird->hasInterestedObject()) << "removed: forgotten at once";

  FlyingPetBrain::AddInterestObject(thing);
  StepFrame();
  ASSERT_TRUE(bird->hasInterestedObject());
  engine::Object::Destroy(thing->gameObject());  // without removing itself
  // Two frames leave room for the destruction to take effect and for a later walk over the list to
  // find the dead entry and drop it.
  StepFrame();
  StepFrame();
  EXPECT_FALSE(bird->hasInterestedObject());
  EXPECT_TRUE(FlyingPetBrain::interestingTargets.empty()) << "purged by the walk";
}

// The hatchling authored inactive is created only at the first switch to it: the food, gear
// and items registered before must still interest either bird.
TEST_F(FlyingPetBrainTest, ABrainCreatedLateKeepsTheInterestsRegisteredBeforeIt) {
  auto* food = MakeComponent<Curiosity>("food");
  FlyingPetBrain::AddInterestObject(food);
  auto* hatchling = MakeObject("hatchling");
  hatchling->AddComponent<LandedBehaviour>();
  auto* second = hatchling->AddComponent<FlyingPetBrain>();
  // The list belongs to the class, not to one bird, so creating another brain must not empty it.
  ASSERT_EQ(FlyingPetBrain::interestingTargets.size(), 1u);
  EXPECT_EQ(FlyingPetBrain::interestingTargets[0].target, food);
  // This brain was given no vision bone, so the food is placed near its transform instead, 2 m
  // away and inside the notice range of 10.
  food->transform()->SetPosition(second->transform()->position() + Vector3(2, 0, 0));
  second->ChooseInterest();
  EXPECT_EQ(second->CurrentInterest(), food);
}

// A command given nothing to act on is the caller's fault: logged, and the bird goes on as it
// was, whether or not a lock-out runs.
TEST_F(FlyingPetBrainTest, ACommandWithoutATargetLogsAndChangesNothing) {
  FlyToTarget* perch = Target("perch");
  auto* unarmed = MakeComponent<PetAttackTarget>("unarmed");  // no fly target to dive on
  struct Case {
    const char* label;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"RequestFlyToHand", [&] { bird->RequestFlyToHand(nullptr); }},
      {"RequestFlyToHandNoAnim", [&] { bird->RequestFlyToHandNoAnim(nullptr); }},
      {"ForceFlyToHand", [&] { bird->ForceFlyToHand(nullptr); }},
      {"ForceFlyToHandNoAnim", [&] { bird->ForceFlyToHandNoAnim(nullptr); }},
      {"RequestFlyToTarget", [&] { bird->RequestFlyToTarget(nullptr, false); }},
      {"RequestAttack", [&] { bird->RequestAttack(nullptr); }},
      {"RequestAttack without a fly target", [&] { bird->RequestAttack(unarmed); }},
      {"ForceLandImmediate", [&] { bird->ForceLandImmediate(nullptr, "sit", 2.0f, true, false, true); }},
  };
  // The commands are run with and without a lock-out because they take different paths, and a
  // missing target must not reach the slot either.
  for (bool lockedOut : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.label << (lockedOut ? " locked out" : ""));
      Fresh();
      bird->RequestFlyToTarget(perch, true);
      // Set after the flight command, because commands change the boredom timer themselves. A
      // rejected command must leave it set.
      bird->boredomTimer.Set(7.0f);
      if (lockedOut) {
        // The fourth argument is true because the bird may still sit on this perch from the
        // previous case, and without it the landing would be ignored and no lock-out would start.
        bird->ForceLandImmediate(perch, "", 5.0f, true, true, false);
        // Written directly as a marker. A rejected command must neither overwrite nor empty it.
        bird->savedLockoutTarget = Vector3(1, 1, 1);
      }
      announced.clear();
      // Cleared just before the command so that the error found below can only be its own.
      log.Clear();
      c.command();
      EXPECT_TRUE(LoggedError("without")) << c.label;
      EXPECT_EQ(flyTo->FollowTarget(), perch);
      EXPECT_TRUE(announced.empty());
      EXPECT_TRUE(bird->boredomTimer.IsSet());
      EXPECT_EQ(bird->LockedOut(), lockedOut);
      if (lockedOut) {
        const auto* kept = std::get_if<Vector3>(&bird->savedLockoutTarget);
        ASSERT_NE(kept, nullptr) << "the stored command stays";
        EXPECT_EQ(*kept, Vector3(1, 1, 1));
      }
    }
  }
}

TEST_F(FlyingPetBrainTest, ABrainMissingItsTargetsBoneOrAnimatorSaysSoOnceEachAndItsCommandsDoNothing) {
  auto* go = MakeObject("stray");
  // The follower is present, so the bird can be asked where it flies, but the targets, bone and
  // animator are left out. The object is active, so the brain checks its fields as soon as it is
  // added.
  go->AddComponent<FlyTo>();
  auto* stray = go->AddComponent<FlyingPetBrain>();
  for (const char* field : {"circleTarget", "dropTarget", "groundLandingTarget", "visionBone", "animator"}) {
    int errors = 0;
    for (const engine::LogEntry& e : log.Entries()) {
      // Adds 1 for each error that names the field, so a message repeated for the same field would
      // fail the check below.
      errors += e.type == engine::LogType::Error && e.message.find(std::string("no ") + field) != std::string::npos;
    }
    EXPECT_EQ(errors, 1) << field;
  }
  EXPECT_TRUE(LoggedError("stray"));
  log.Clear();
  stray->RequestCircleOver({1, 2, 3}, false);
  EXPECT_TRUE(LoggedError("circle target"));
  log.Clear();
  // Landing first wants a ground target and then falls back on circling. This bird has neither, so
  // it ends with an error and no target.
  stray->LandOnGround();
  EXPECT_TRUE(LoggedError("circle target")) << "no ground target and no circle to fall back on";
  EXPECT_EQ(stray->flyTo->FollowTarget(), nullptr);
}

// Landing on the ground: a random yaw around the player's head, 4 m out, onto the ground mesh
// within 5 m; without ground the bird circles over the player's view instead.
TEST_F(FlyingPetBrainTest, LandingOnTheGroundPicksASeededPointNearThePlayerOrCirclesOverTheView) {
  // The case without ground comes first because a floor, once built, stays for the rest of the
  // test.
  for (bool floor : {false, true}) {
    SCOPED_TRACE(floor ? "ground" : "no ground");
    if (floor) Ground();
    Fresh();
    flyTo->ForceTarget(ground);
    // The follower sees a new flight by comparing target and previous target. As the ground target
    // is the same object moved elsewhere, the brain must clear the previous one or the bird would
    // not set out for the new point.
    flyTo->prevTarget = ground;  // the same target: the follower must still start again
    bird->boredomTimer.Set(5.0f);
    engine::Random::InitState(7);
    bird->LandOnGround();
    EXPECT_FALSE(bird->boredomTimer.IsSet());
    EXPECT_TRUE(audio->played.empty()) << "no voice";
    ASSERT_EQ(announced.size(), 1u);
    if (floor) {
      EXPECT_EQ(flyTo->FollowTarget(), ground);
      EXPECT_EQ(flyTo->prevTarget.Get(), nullptr) << "restarted";
      const Vector3 p = ground->transform()->position();
      EXPECT_NEAR(p.y, 0.0f, 0.3f) << "on the floor";
      // Heights are left out, since the head is 1.6 above the floor and the 4 m are measured along
      // the ground. The tolerance covers the shift when the point is put on the mesh.
      const Vector3 fromHead = Vector3(p.x, 0, p.z) - Vector3(head->position().x, 0, head->position().z);
      EXPECT_NEAR(fromHead.magnitude(), 4.0f, 0.3f);
      const Vector3 first = p;
      // Setting the seed again repeats the random yaw, so the points must match exactly and not
      // just roughly.
      engine::Random::InitState(7);
      bird->LandOnGround();
      EXPECT_EQ(ground->transform()->position(), first) << "the same seed, the same point";
    } else {
      EXPECT_EQ(flyTo->FollowTarget(), circle);
      EXPECT_EQ(circle->transform()->position(), head->position()) << "no main camera: the head";
      // The fallback uses the higher of the two circling heights, not the 6 of a commanded circle.
      EXPECT_FLOAT_EQ(circle->extraTargetHeight, 9.0f);
    }
  }
}

TEST_F(FlyingPetBrainTest, ExhaustionLandsTheBirdUnlessPerchedOrCalledToTheHand) {
  Ground();
  struct Case {
    const char* label;
    bool perched;
    bool toHand;
    bool lands;
  } cases[] = {{"in flight", false, false, true}, {"perched", true, false, false}, {"called", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Undoes the damage of the previous case, as one point is enough to exhaust this bird.
    bird->damageable->HealDamage(1.0f);
    Fresh();
    FlyToTarget* perch = Target("perch");
    if (c.perched) {
      // A zero lock-out, so the perched bird stays put because it is perched and not because
      // commands are blocked.
      bird->ForceLandImmediate(perch, "", 0.0f, true, true, false);
    } else {
      bird->RequestFlyToTarget(c.toHand ? static_cast<FlyToTarget*>(hand) : perch, true);
    }
    FlyToTarget* before = flyTo->FollowTarget();
    // Real damage is used here, unlike in the command table, since the landing is set off by
    // becoming exhausted and not by the flag alone.
    bird->damageable->TakeDamage(1.0f, false);
    EXPECT_TRUE(bird->damageable->exhausted);
    EXPECT_EQ(flyTo->FollowTarget(), c.lands ? ground : before);
    // Called directly to end the perching, so the next case begins in flight.
    landed->OnTakeOff();
  }
}

TEST_F(FlyingPetBrainTest, ACarriedLoadIsTakenToTheDropTargetOverWhatTakesItsKind) {
  using D = BirdDroppableObject;
  // An attack is redirected when the load and the enemy are of the same kind. A plain flight is
  // redirected when the target takes anything at all: the stone goes to the cart although their
  // kinds differ, and TryDropOn decides later whether it is released.
  struct Case {
    const char* label;
    bool attack;
    D::DropTargetType load;
    D::DropTargetType target;
    bool redirected;
  } cases[] = {
      {"a bomb whistled at an enemy of its kind", true, D::ENEMYORGANIC, D::ENEMYORGANIC, true},
      {"a bomb whistled at another enemy", true, D::ENEMYMECHANICAL, D::ENEMYORGANIC, false},
      {"a stone sent to a cart that takes it", false, D::GROUND, D::ENEMYMECHANICAL, true},
      {"a stone sent to a perch that takes nothing", false, D::GROUND, D::NONE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    // The load is picked up before the command, because the redirection is decided when the
    // command is given.
    Carry(c.load);
    PetAttackTarget* prey = Prey("prey");
    FlyToTarget* aim = c.attack ? static_cast<FlyToTarget*>(prey->FlyTo()) : Target("cart");
    aim->transform()->SetPosition({5, 1, 7});
    aim->dropTarget = c.target;
    if (c.attack) {
      bird->RequestAttack(prey);
    } else {
      bird->RequestFlyToTarget(aim, true);
    }
    EXPECT_EQ(flyTo->FollowTarget(), c.redirected ? static_cast<FlyToTarget*>(drop) : aim);
    if (c.redirected) {
      // The drop target is placed over the aim and linked to it, so that after the drop the bird
      // flies on to where it was sent.
      EXPECT_EQ(drop->LinkedTarget(), aim);
      EXPECT_EQ(drop->transform()->position(), Vector3(5, 1, 7));
      EXPECT_FLOAT_EQ(drop->MinDropHeight, 2.5f);
      EXPECT_EQ(drop->dropTarget, c.target);
      EXPECT_FALSE(bird->hunting) << "no attack, no hunt";
    }
    // The load is let go here because nothing in this test flies the bird to its drop, and the
    // next case picks up its own.
    bird->ReleaseHeldObject();
  }
}

TEST_F(FlyingPetBrainTest, ATossOffTheHandCirclesOverTheBirdAndBoresItAfterItsDelay) {
  struct Case {
    const char* label;
    bool aboutToTakeOff;
    bool circles;
  } cases[] = {{"tossed", false, true}, {"already taking off", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    bird->boredomTimer.Clear();
    // The first case leaves the circle as target, which would make the second case look as if it
    // had circled too.
    flyTo->ForceTarget(nullptr);
    bird->transform()->SetPosition({2, 3, 4});
    maneuvers->preTakeoff = c.aboutToTakeOff;
    bird->OnHandLaunch({0, 5, 1}, nullptr);
    EXPECT_EQ(flyTo->FollowTarget() == circle, c.circles);
    if (c.circles) {
      // The circle is set over the bird's own position at the toss, so it stays near where it was
      // thrown.
      EXPECT_EQ(circle->transform()->position(), Vector3(2, 3, 4));
      EXPECT_NEAR(bird->boredomTimer.Remaining(), 3.0f, 1e-4f);
    } else {
      EXPECT_EQ(maneuvers->launch, Vector3(0, 5, 1)) << "the launch rides on the take-off";
      EXPECT_FALSE(bird->boredomTimer.IsSet());
    }
  }
}

// A bird perched on a hand that must be tossed waits with the command until it is.
TEST_F(FlyingPetBrainTest, OnATossHandTheCommandWaitsForTheToss) {
  // A zero lock-out, otherwise the command below would be stored for that reason instead of
  // waiting for the toss.
  bird->ForceLandImmediate(hand, "", 0.0f, true, true, false);
  ASSERT_TRUE(bird->LandedOnHand());
  landed->requireTossFromHand = true;
  Fresh();
  FlyToTarget* perch = Target("perch");
  bird->RequestFlyToTarget(perch, false);
  // The command waits in the landed behaviour, not in the lock-out slot, and until the toss
  // nothing is announced or spoken.
  EXPECT_EQ(landed->flyTarget.Get(), perch);
  EXPECT_EQ(flyTo->FollowTarget(), hand) << "still on the hand";
  EXPECT_TRUE(announced.empty());
  EXPECT_TRUE(audio->played.empty());
  // The wanted perch is registered as an interest, which is how a sitting bird comes to look
  // towards something.
  ASSERT_EQ(FlyingPetBrain::interestingTargets.size(), 1u);
  EXPECT_EQ(FlyingPetBrain::interestingTargets[0].target, perch);
  // With this set on the hand, the toss requirement no longer holds the bird, and the next command
  // acts at once.
  hand->landedIgnoreAcceleration = true;
  bird->RequestFlyToTarget(perch, true);
  EXPECT_EQ(flyTo->FollowTarget(), perch) << "a perch that ignores the hand's movement lets it go";
}

TEST_F(FlyingPetBrainTest, PettingPeckingAndThePerchQueriesReadTheBirdsParts) {
  EXPECT_TRUE(bird->CanPet());
  int blocker = 0;
  FlyingPetBrain::AddPettingBlocker(&blocker);
  // Registrations are counted, not merged: adding the same address twice needs two removals before
  // petting is allowed again.
  FlyingPetBrain::AddPettingBlocker(&blocker);
  FlyingPetBrain::RemovePettingBlocker(&blocker);
  EXPECT_FALSE(bird->CanPet()) << "one of the two is still registered";
  FlyingPetBrain::RemovePettingBlocker(&blocker);
  EXPECT_TRUE(bird->CanPet());
  // A needle in the bird both forbids petting and switches the change-target sound to its other
  // version.
  bird->damageable->currentNeedles.emplace_back(MakeObject("needle"));
  EXPECT_FALSE(bird->CanPet());
  EXPECT_EQ(bird->ChangeTargetSound(), "change-needles");
  bird->damageable->currentNeedles.clear();
  EXPECT_EQ(bird->ChangeTargetSound(), "change");

  auto* food = MakeComponent<PeckTarget>("food");
  food->peckTime = 5.0f;  // the peck waits for its grab
  // Pecking needs the bird on the hand, so this request is dropped rather than kept for later: the
  // same call is made again after the landing.
  bird->PeckNow(food, true, false);
  EXPECT_EQ(look->CurrentPeckTarget(), nullptr) << "not on the hand";
  EXPECT_FALSE(bird->Landed());
  EXPECT_EQ(bird->LandedAt(), nullptr);
  bird->ForceLandImmediate(hand, "", 0.0f, true, true, false);
  EXPECT_TRUE(bird->Landed());
  EXPECT_EQ(bird->LandedAt(), hand->transform());
  bird->PeckNow(food, true, false);
  ASSERT_EQ(look->CurrentPeckTarget(), food);
  // The second argument of PeckNow ends up here and lets the peck go ahead whatever the food's
  // distance.
  EXPECT_TRUE(look->ignoreRangeCurrentPeck);
  EXPECT_TRUE(bird->Pecking());
  EXPECT_EQ(bird->CurrentlyPecking(), food);

  // A player move drops an armed toss: the move itself is no toss of the hand.
  landed->pendingLaunch = true;
  bird->OnPlayerTeleport();
  EXPECT_FALSE(landed->pendingLaunch) << "teleport";
  // The time of the move is kept in physics time, so it must be compared with fixed time and not
  // with frame time.
  EXPECT_EQ(landed->teleportTime, engine::Time::fixedTime());
  landed->pendingLaunch = true;
  bird->OnMotionFPSMove();
  EXPECT_FALSE(landed->pendingLaunch) << "smooth move";
  engine::Transform* heard = nullptr;
  FlyingPetBrain::OnLandedEvent.Add([&](engine::Transform* perch) { heard = perch; });
  bird->FireOnLandedEvent(hand->transform());
  EXPECT_EQ(heard, hand->transform());
}

// Boredom starts an activity only for a bird in flight, not exhausted, with its follower on,
// and only once it has been bored as long as the activity asks; the question is asked again
// each frame until one is chosen.
TEST_F(FlyingPetBrainTest, ABoredBirdInFlightStartsAnActivityOnceBoredLongEnough) {
  struct Case {
    const char* label;
    bool perched;
    bool exhausted;
    bool followerOn;
    bool starts;
  } cases[] = {
      {"in flight", false, false, true, true},
      {"perched", true, false, true, false},
      {"exhausted", false, true, true, false},
      {"the follower off", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    auto* activity = MakeComponent<CountedActivity>("lookout");
    // Wide enough that the bird's distance plays no part in whether the activity is chosen.
    activity->_radius = 1000.0f;
    activity->minimumBoredTime = 0.5f;
    if (c.perched) bird->ForceLandImmediate(Target("perch"), "", 0.0f, true, true, false);
    bird->damageable->exhausted = c.exhausted;
    flyTo->SetEnabled(c.followerOn);
    bird->SetBoredomTimer(0.2f);
    StepSeconds(0.5f);
    EXPECT_EQ(activity->done, 0) << "bored, but not yet long enough";
    // The timer counts as set even after its time has run out, which is how the brain knows it is
    // still bored and asks again.
    EXPECT_TRUE(bird->boredomTimer.IsSet());
    StepSeconds(0.4f);
    EXPECT_EQ(activity->done, c.starts ? 1 : 0);
    EXPECT_EQ(bird->boredomTimer.IsSet(), !c.starts) << "an activity ends the boredom";
    StepSeconds(0.5f);
    EXPECT_EQ(activity->done, c.starts ? 1 : 0) << "once";
    // Removed so that a later case cannot pick this activity instead of its own.
    engine::Object::DestroyImmediate(activity->gameObject());
    // Puts back what the case changed: perched, exhausted and follower off would each stop the
    // next case's activity from starting.
    landed->OnTakeOff();
    bird->damageable->exhausted = false;
    flyTo->SetEnabled(true);
  }
}

}  // namespace
}  // namespace game
