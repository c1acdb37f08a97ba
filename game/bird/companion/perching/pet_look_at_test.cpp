/*
 * Runs PetLookAt on a bird with an animator, stroke and brain components and a test perch, against
 * a PeckRecorder that counts what reaches OnPeck. Start activates the bird, LookFrames steps the
 * world and calls DoUpdate by hand, and direct calls to PeckNow skip the angle, reach and interval
 * tests made in Look. Tables of cases on the shared bird set the state they depend on again for
 * each row.
 */
#include "game/bird/companion/perching/pet_look_at.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/timers/game_clock.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// A peck target that records what pecked it.
class PeckRecorder : public PeckTarget {
  AERIE_COMPONENT(PeckRecorder, PeckTarget)

 public:
  PeckAnimTypes PeckAnimType() const override { return kind; }
  // The base check still applies, so peckable can only take a peck away, not allow one the base
  // refuses.
  bool CanPeck() const override { return PeckTarget::CanPeck() && peckable; }
  void OnPeck(bool instant) override {
    ++pecks;
    lastInstant = instant;
    pecksAtFrame = engine::Time::frameCount();
  }

  PeckAnimTypes kind = GENERIC;
  bool peckable = true;
  int pecks = 0;
  bool lastInstant = false;
  int pecksAtFrame = -1;
};

// A bird on the glove at the origin facing +z, its beak at its own position; its head turns
// fast enough to reach any goal in one frame.
class PetLookAtTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    // Kept inactive so a test can still change fields before Start; Awake checks fallbackAnims on
    // activation.
    bird = MakeInactiveObject("bird");
    perch = bird->AddComponent<aerie::testing::TestPerch>();
    perch->onHand = true;
    animator = bird->AddComponent<engine::Animator>();
    strokePet = bird->AddComponent<StrokePet>();
    brain = bird->AddComponent<FlyingPetBrain>();
    look = bird->AddComponent<PetLookAt>();
    look->lookSpeed = 100000.0f;
    look->minPeckInterval = 0.5f;
    target = MakeComponent<PeckRecorder>("berry");
    target->peckRange = 1.0f;
  }
  void Start() {
    bird->SetActive(true);
    StepFrame();
  }

  // Puts the target `distance` metres away, `yaw` degrees to the right and `pitch` up.
  void Place(float distance, float yaw, float pitch = 0.0f) {
    // With only one angle set, Look measures just that angle: 30 degrees of yaw at 5 m gives (2.5,
    // 0, 4.33). With both set, the vertical angle it measures is steeper than pitch, since it
    // leaves out the sideways part.
    const float y = yaw * engine::Mathf::Deg2Rad;
    const float p = pitch * engine::Mathf::Deg2Rad;
    target->transform()->SetPosition(Vector3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)) *
                                     distance);
  }
  // One perched frame: the frame runs, then the perch step's head look.
  void LookFrames(int n) {
    for (int i = 0; i < n; ++i) {
      StepFrame();
      look->DoUpdate();
    }
  }

  engine::GameObject* bird = nullptr;
  aerie::testing::TestPerch* perch = nullptr;
  engine::Animator* animator = nullptr;
  StrokePet* strokePet = nullptr;
  FlyingPetBrain* brain = nullptr;
  PetLookAt* look = nullptr;
  PeckRecorder* target = nullptr;
};

TEST_F(PetLookAtTest, TheHeadPecksOnlyATargetInReachWithinItsAnglesAndAfterTheInterval) {
  struct Case {
    const char* name;
    float distance;
    float yaw;
    float pitch;
    bool peckable;
    bool recentPeck;
    bool fixedTurn;
    float rangeMult;
    bool pecked;
  };
  // The rows sit on both sides of the limits: 59 and 61 around maxAllowedPeckAngles at 60, 1.0 and
  // 1.01 around a peckRange of 1.0. The doubled reach turns 1.5 m into a hit because the limit
  // becomes 2.0.
  const Case cases[] = {
      {"straight ahead exactly at reach", 1.0f, 0.0f, 0.0f, true, false, false, 1.0f, true},
      {"59 degrees to the side", 0.9f, 59.0f, 0.0f, true, false, false, 1.0f, true},
      {"61 degrees to the side", 0.9f, 61.0f, 0.0f, true, false, false, 1.0f, false},
      {"61 degrees to the left", 0.9f, -61.0f, 0.0f, true, false, false, 1.0f, false},
      {"61 degrees up", 0.9f, 0.0f, 61.0f, true, false, false, 1.0f, false},
      {"50 degrees down", 0.9f, 0.0f, -50.0f, true, false, false, 1.0f, true},
      {"just out of reach", 1.01f, 0.0f, 0.0f, true, false, false, 1.0f, false},
      {"out of reach, but the reach is doubled", 1.5f, 0.0f, 0.0f, true, false, false, 2.0f, true},
      {"not peckable", 0.5f, 0.0f, 0.0f, false, false, false, 1.0f, false},
      {"pecked a moment ago", 0.5f, 0.0f, 0.0f, true, true, false, 1.0f, false},
      {"the bird turns in place", 0.5f, 0.0f, 0.0f, true, false, true, 1.0f, false},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.distance, c.yaw, c.pitch);
    target->peckable = c.peckable;
    target->pecks = 0;
    perch->fixedTurning = c.fixedTurn;
    look->peckRangeMult = c.rangeMult;
    // At -100 the 0.5 s interval is long over; at the current level time it still runs during the
    // two frames below.
    look->lastPeckTime = c.recentPeck ? clock::LevelTime() : -100.0f;
    look->currentLook = target->transform();
    LookFrames(2);
    // A hit counts exactly once, since the second frame falls inside the interval begun by the
    // first.
    EXPECT_EQ(target->pecks, c.pecked ? 1 : 0);
  }
}

TEST_F(PetLookAtTest, ABirdThatNeverPeckedIsNotPeckingAtTheStartOfTheLevel) {
  Start();
  // lastPeckTime starts at the lowest float, so the time since then is huge. Starting at 0 would
  // make the first 0.5 s of the level read as pecking.
  EXPECT_FALSE(look->Pecking());
  EXPECT_FALSE(brain->Pecking());
  // An instant peck sets no timer, so only the interval can make Pecking true here.
  look->PeckNow(target, true, true);
  EXPECT_TRUE(look->Pecking()) << "within the interval after a peck";
  EXPECT_TRUE(brain->Pecking());
}

TEST_F(PetLookAtTest, APeckWaitingForItsGrabIsCancelledWhenTheTargetLeavesReach) {
  struct Case {
    const char* name;
    float distance;  // where the target goes while the peck animation runs
    bool ignoreRange;
    bool peckable;
    bool grabbed;
  };
  // A parked peck holds up to 1.5 times the reach of 1.0, which 1.4 and 1.6 straddle.
  const Case cases[] = {
      {"stays close", 0.5f, false, true, true},
      {"1.4 times its reach", 1.4f, false, true, true},
      {"1.6 times its reach", 1.6f, false, true, false},
      {"far, but the peck ignores reach", 5.0f, true, true, true},
      {"stops being peckable", 0.5f, false, false, false},
  };
  Start();
  target->peckTime = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(0.5f, 0.0f);
    target->peckable = true;
    target->pecks = 0;
    look->currentLook = target->transform();
    // PeckNow does not test the interval, so the rows can follow each other without a wait.
    look->PeckNow(target, c.ignoreRange, false);
    ASSERT_EQ(look->CurrentPeckTarget(), target);
    EXPECT_EQ(target->pecks, 0) << "the grab waits for the peck animation";
    Place(c.distance, 0.0f);
    target->peckable = c.peckable;
    look->currentLook = nullptr;  // no new peck of the same target after a cancel
    // Look runs CheckPeck before anything else, so the peck goes on with nothing to look at.
    LookFrames(30);
    EXPECT_EQ(target->pecks, c.grabbed ? 1 : 0);
    if (c.grabbed) {
      EXPECT_FALSE(target->lastInstant);
    }
    EXPECT_EQ(look->CurrentPeckTarget(), nullptr) << "grabbed or cancelled, the peck is over";
    EXPECT_FALSE(look->grabTimer.IsSet());
  }
}

TEST_F(PetLookAtTest, APeckPlaysTheTargetsAnimationOrAFallbackOfItsKindAndAnInstantPeckNone) {
  look->fallbackAnims = {PetLookAt::PeckFallbackAnim{{"pick"}}, PetLookAt::PeckFallbackAnim{{"gulp", "nibble"}}};
  Start();

  // No grab time: the target is told in the frame of the animation.
  target->animTrigger = "tug";
  look->PeckNow(target, false, false);
  EXPECT_TRUE(animator->IsTriggerSet("tug"));
  EXPECT_EQ(target->pecks, 1);
  EXPECT_FALSE(target->lastInstant);
  EXPECT_EQ(target->pecksAtFrame, engine::Time::frameCount());

  animator->ResetTrigger("tug");
  look->PeckNow(target, false, true);
  EXPECT_EQ(target->pecks, 2);
  EXPECT_TRUE(target->lastInstant);
  EXPECT_FALSE(animator->IsTriggerSet("tug")) << "an instant peck plays nothing";

  // Without its own trigger, a random one of its kind's fallbacks, both in time.
  target->animTrigger.clear();
  target->kind = PeckTarget::EAT;
  // A fixed seed repeats the same 40 draws in each run, so seeing both triggers does not depend on
  // luck.
  engine::Random::InitState(7);
  bool gulp = false, nibble = false;
  // Without a grab time nothing stays parked, so PeckNow accepts each call at once.
  for (int i = 0; i < 40; ++i) {
    animator->ResetTrigger("gulp");
    animator->ResetTrigger("nibble");
    look->PeckNow(target, false, false);
    EXPECT_FALSE(animator->IsTriggerSet("pick")) << "the generic fallbacks are not for food";
    gulp = gulp || animator->IsTriggerSet("gulp");
    nibble = nibble || animator->IsTriggerSet("nibble");
    EXPECT_NE(animator->IsTriggerSet("gulp"), animator->IsTriggerSet("nibble")) << "exactly one";
  }
  EXPECT_TRUE(gulp && nibble);
}

TEST_F(PetLookAtTest, AMissingOrEmptyFallbackIsLoggedAtCreationAndItsPecksPlayNothing) {
  struct Case {
    const char* name;
    std::vector<PetLookAt::PeckFallbackAnim> fallbacks;
    const char* logged;
  };
  // An empty entry and a list that is too short take different halves of the condition in Awake
  // and must give the same message.
  const Case cases[] = {
      {"empty for food", {PetLookAt::PeckFallbackAnim{{"pick"}}, PetLookAt::PeckFallbackAnim{}}, "fallbackAnims[1]"},
      {"missing for food", {PetLookAt::PeckFallbackAnim{{"pick"}}}, "fallbackAnims[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* other = MakeInactiveObject("Robin");
    auto* anim = other->AddComponent<engine::Animator>();
    auto* robin = other->AddComponent<PetLookAt>();
    robin->fallbackAnims = c.fallbacks;
    other->SetActive(true);
    EXPECT_TRUE(LoggedError("Robin")) << "names the bird";
    EXPECT_TRUE(LoggedError(c.logged)) << "names the field";
    EXPECT_FALSE(LoggedError("fallbackAnims[0]"));

    // No FlyingPetBrain is added here to supply the animator in Awake.
    robin->anim = anim;
    target->animTrigger.clear();
    target->kind = PeckTarget::EAT;
    target->pecks = 0;
    robin->PeckNow(target, true, false);
    EXPECT_EQ(target->pecks, 1) << "the food is still eaten";
    EXPECT_FALSE(anim->IsTriggerSet("pick"));
    // Both rows expect the same text, so a message left from the first would satisfy the second.
    log.Clear();
  }
}

TEST_F(PetLookAtTest, TheHeadTurnsAtItsSpeedAndHoldsStillWhileStroked) {
  Start();
  look->lookSpeed = 600.0f;
  Place(5.0f, 30.0f, 0.0f);  // out of reach: no peck
  look->currentLook = target->transform();
  LookFrames(1);
  // At 0.02 s a frame the step would be 12 degrees, and the head would pass 12 and 24 before it
  // lands on 30.
  const float step = engine::Time::deltaTime() * look->lookSpeed;
  ASSERT_LT(step, 30.0f) << "the fixture's frames must be short enough to see the turn";
  EXPECT_NEAR(look->currentLookX, step, 1e-3f);
  EXPECT_EQ(look->currentLookY, 0.0f);
  LookFrames(60);
  EXPECT_NEAR(look->currentLookX, 30.0f, 1e-3f);
  EXPECT_NEAR(animator->GetFloat("headleftrightblend"), 30.0f / 90.0f, 1e-4f);
  EXPECT_NEAR(animator->GetFloat("headupdownblend"), 0.0f, 1e-4f);

  // Stroked without a feed, the head keeps its angle whatever it is given to look at.
  strokePet->isStroking = true;
  // If Look ran, this new place would pull the horizontal angle back from 30 to 0.
  Place(5.0f, 0.0f, 20.0f);
  LookFrames(10);
  EXPECT_NEAR(look->currentLookX, 30.0f, 1e-3f);

  // Feeding while stroked: the head still does not turn, but a running peck is grabbed.
  PlayerStrokeTool::feeding = true;
  target->peckTime = 0.1f;
  // At 5 m the target is beyond 1.5 times its reach, so without ignoreRange the first CheckPeck
  // would cancel.
  look->PeckNow(target, true, false);
  LookFrames(30);
  EXPECT_NEAR(look->currentLookX, 30.0f, 1e-3f);
  EXPECT_EQ(target->pecks, 1);

  // Free again, it follows: straight ahead and up.
  strokePet->isStroking = false;
  PlayerStrokeTool::feeding = false;
  LookFrames(120);
  EXPECT_NEAR(look->currentLookX, 0.0f, 1e-2f);
  EXPECT_NEAR(look->currentLookY, 20.0f, 1e-2f);
  EXPECT_NEAR(animator->GetFloat("headupdownblend"), 20.0f / 90.0f, 1e-3f);
}

// The head following a target that moves in and out of reach and sideways, pecking it again
// and again with grabs and cancels, once its animator knows its parameters.
TEST_F(PetLookAtTest, LookingAndPeckingAllocateNothingOnceWarm) {
  Start();
  look->lookSpeed = 400.0f;
  target->peckTime = 0.2f;
  look->currentLook = target->transform();
  int frame = 0;
  // The frame counter is captured by reference, so the second run continues the path where the
  // first stopped.
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i, ++frame) {
      const float t = static_cast<float>(frame) * 0.02f;
      // The distance swings between 0.2 and 1.4 around a reach of 1.0, so new pecks start only on
      // part of the path, while the angles stay well under 60 degrees.
      Place(0.8f + 0.6f * std::sin(t * 3.0f), 25.0f * std::sin(t), 10.0f * std::cos(t * 0.7f));
      LookFrames(1);
    }
  };
  // The first run gets one-time allocations out of the way before the counter exists.
  run(600);
  const int warmPecks = target->pecks;
  aerie::testing::AllocationCounter steady;
  run(2400);
  EXPECT_EQ(steady.Count(), 0);
  // Zero allocations would prove little if no peck had run.
  EXPECT_GT(target->pecks - warmPecks, 5) << "the steady frames pecked";
}

}  // namespace
}  // namespace game
