/*
 * Exercises a perched bird in a small simulated world: landing, tosses, turns, finger hops, the
 * leash and bad tuning. The fixture builds the bird and keeps raw pointers to its parts, so a case
 * that resets the world has to build a new bird before it uses them again. Tests call OnLanded
 * directly and then step frames, since following the perch, turning and looking happen in the
 * per-frame step. A launch runs from the perch's motion through the behaviour and the brain to the
 * stub flight model, which stores the vector for the test to compare.
 */
#include "game/bird/companion/perching/landed_behaviour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/perching/hand_landing_finger_targets.h"
#include "game/bird/companion/perching/pet_look_at.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/core/options/options.h"
#include "game/core/options/options_test_support.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/player/player_state/player_spawning.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A flight model about to take off: the brain hands a toss launch to it, and it records it.
class TossManeuvers : public FlyManeuversBase {
  AERIE_COMPONENT(TossManeuvers, FlyManeuversBase)

 public:
  // Has to be true for a toss to end up in `launches`, so the tests that expect a launch set the
  // flag before landing the bird.
  bool IsPreTakeoff() const override { return preTakeoff; }
  bool flying() const override { return false; }
  void ManeuverTo(FlyToTarget*, bool) override {}
  void ManeuverTo(FlyToTarget*, Vector3, bool) override {}
  void ForceLanding(FlyToTarget*) override {}
  bool TakingOff() const override { return false; }
  // Appends instead of overwriting, so a test can check both the launch vector and that one toss
  // gave exactly one launch.
  void SetHandLaunch(Vector3 handLaunch) override { launches.push_back(handLaunch); }
  void Fall() override {}
  void UpdateStats(FlyTo*) override {}

  std::vector<Vector3> launches;
  bool preTakeoff = false;
};

// Heading in degrees around the up axis, from -180 to 180, with pitch ignored. Facing +z gives 0,
// +x gives atan2(1, 0) = 90 and -x gives -90, the same sign as a positive AngleAxis turn about up.
float Yaw(const engine::Transform* t) {
  const Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

class LandedBehaviourTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    aerie::testing::WorldTest::SetUp();
    SetHandLaunchOption(true);
  }
  // The options are static state that outlives the world, so they are put back here; otherwise the
  // sliders of one test would carry over into the next.
  void TearDown() override {
    Options::ResetForTests();
    aerie::testing::WorldTest::TearDown();
  }
  // Replaces the whole set of definitions, not just the two sliders. A call that leaves out
  // `autoFetch` therefore turns auto-fetch off, even if an earlier call had turned it on.
  static void SetHandLaunchOption(bool on, bool autoFetch = false) {
    Options::ResetForTests();
    auto defs = testing::PlainDefinitions();
    defs[Options::BIRD_HAND_LAUNCH] = testing::Slider(0, 1, on ? 1 : 0);
    defs[Options::AUTOFETCH] = testing::Slider(0, 1, autoFetch ? 1 : 0);
    Options::SetDefinitions(testing::MakeDefinitions(defs));
  }

  // A bird at the origin facing +z, with its brain, a flight model about to take off and the
  // perching behaviour, tuned by `tune` before it is created.
  template <typename Tune>
  LandedBehaviour* MakeBird(Tune tune) {
    // Stays inactive until every component is added and tuned. Activation is what runs the
    // start-up checks, so activating earlier would make them see the field defaults instead of the
    // values set by `tune`.
    engine::GameObject* go = MakeInactiveObject("bird");
    maneuvers = go->AddComponent<TossManeuvers>();
    go->AddComponent<FlyBehaviourBase>();
    animator = go->AddComponent<engine::Animator>();
    look = go->AddComponent<PetLookAt>();
    brain = go->AddComponent<FlyingPetBrain>();
    perched = go->AddComponent<LandedBehaviour>();
    perched->anim = animator;
    perched->allowedPerchAcceleration = 5.0f;
    perched->minLaunchSpeed = 1.0f;
    perched->takeOffInitialSpeed = 2.0f;
    perched->maxTurnRate = 180.0f;
    perched->maxTurnAccel = 720.0f;
    // High enough that the 90 degree goals used below stay under it and are reached by a quick
    // turn; the fixed turn case lowers it to 30.
    perched->fixedTurnAngleThreshold = 170.0f;
    idlePoint = MakeObject("idle point");
    idlePoint->transform()->SetPosition({0, 0, 5});
    // With a single idle point the pick among the look points has one possible outcome, so tests
    // can compare the current look with it directly.
    perched->defaultLookAtPoints = {idlePoint->transform()};
    // Runs after the defaults above, so a test can override any of them, including emptying the
    // look points.
    tune(*perched);
    go->SetActive(true);
    return perched;
  }
  LandedBehaviour* MakeBird() {
    return MakeBird([](LandedBehaviour&) {});
  }

  FlyToTarget* MakePerch(const char* name = "branch") { return MakeComponent<FlyToTarget>(name); }

  // Moves the perch along `dir` at an acceleration of 40 m/s^2 for six frames, then stops it
  // dead (the hand's toss and its stop).
  void Toss(FlyToTarget* perch, Vector3 dir) {
    float speed = 0.0f;
    for (int i = 0; i < 6; ++i) {
      // A zero delta would leave speed and position unchanged and there would be no toss, so a
      // 60th of a second stands in. At that step the speed grows by 0.67 m/s a frame to 4 m/s, and
      // the perch travels about 0.23 m.
      const float dt = engine::Time::deltaTime() > 0.0f ? engine::Time::deltaTime() : 1.0f / 60.0f;
      speed += 40.0f * dt;
      perch->transform()->SetPosition(perch->transform()->position() + dir * (speed * dt));
      StepFrame();
    }
    // Six still frames are more than the five samples the path buffer holds, so the moving
    // positions have been pushed out by the end and the stop has shown fully in the estimate.
    StepFrames(6);
  }

  TossManeuvers* maneuvers = nullptr;
  engine::Animator* animator = nullptr;
  PetLookAt* look = nullptr;
  FlyingPetBrain* brain = nullptr;
  LandedBehaviour* perched = nullptr;
  engine::GameObject* idlePoint = nullptr;
};

TEST_F(LandedBehaviourTest, LandingEnablesThePerchAndTakeOffReleasesIt) {
  MakeBird();
  EXPECT_FALSE(perched->enabled()) << "disabled until the bird lands";
  FlyToTarget* perch = MakePerch();
  perch->transform()->SetPosition({1, 2, 3});
  engine::Transform* heard = nullptr;
  FlyingPetBrain::OnLandedEvent.Add([&](engine::Transform* t) { heard = t; });
  perched->OnLanded(perch);
  EXPECT_TRUE(perched->landed());
  EXPECT_FALSE(perched->landedOnHand());
  EXPECT_EQ(heard, perch->transform()) << "the brain's landing event";
  EXPECT_TRUE(animator->GetBool("landed"));
  StepFrame();
  EXPECT_EQ(perched->transform()->position(), Vector3(1, 2, 3)) << "the bird sits on the perch";
  EXPECT_EQ(look->currentLook.Get(), idlePoint->transform()) << "idle look without a turn target";

  // Raised by hand because no launch happened here. Take-off has to clear it, so that a skip
  // granted for one take-off does not also swallow the next.
  perch->skipTakeoffOnce = true;
  perched->OnTakeOff();
  EXPECT_FALSE(perched->landed());
  EXPECT_FALSE(perch->skipTakeoffOnce);
  EXPECT_FALSE(animator->GetBool("landed"));
}

TEST_F(LandedBehaviourTest, ATossLaunchesAtItsPeakSpeedWithAForwardPushOnlyWhenTossedForwards) {
  struct Case {
    const char* label;
    Vector3 dir;
    bool push;
  };
  for (const Case& c : {Case{"backwards", Vector3(0, 0, -1), false}, Case{"forwards", Vector3(0, 0, 1), true},
                        Case{"sideways", Vector3(1, 0, 0), false}}) {
    SCOPED_TRACE(c.label);
    // SetUp and TearDown surround the whole test, not each case, so the loop resets the world
    // itself. MakeBird then overwrites the fixture's pointers, which still refer to the previous
    // case's bird.
    engine::World::Reset();
    SetHandLaunchOption(true);
    MakeBird();
    FlyToTarget* perch = MakePerch();
    maneuvers->preTakeoff = true;
    perched->OnLanded(perch);
    // Lets the bird settle and fills the path samples with resting positions, so the speed
    // estimate of the toss starts from a perch at rest.
    StepSeconds(0.3f);
    Toss(perch, c.dir);
    ASSERT_EQ(maneuvers->launches.size(), 1u);
    // The launch is compared with the peak the behaviour recorded, not with the 4 m/s of the toss,
    // because an estimate over several samples need not equal the true speed. The lower bound of 2
    // keeps a near-zero peak from passing.
    const float peak = perched->maxLaunchSpeed;
    EXPECT_GT(peak, 2.0f) << "the estimate follows the hand";
    EXPECT_TRUE(perch->skipTakeoffOnce) << "the launch replaces the take-off";
    Vector3 expected = c.dir * peak;
    // The push has length takeOffInitialSpeed and points forwards and up, written in world axes
    // because the bird faces +z. (0, 0.5, 1) normalised is about (0, 0.447, 0.894), so at speed 2
    // it adds 0.894 to y and 1.789 to z.
    if (c.push) expected += Vector3(0, 0.5f, 1).normalized() * perched->takeOffInitialSpeed;
    const Vector3 got = maneuvers->launches[0];
    EXPECT_NEAR(got.x, expected.x, 1e-3f);
    EXPECT_NEAR(got.y, expected.y, 1e-3f);
    EXPECT_NEAR(got.z, expected.z, 1e-3f);
  }
}

// Each refused case differs from the plain perch in one setting, so the first case proves that the
// same toss would otherwise launch the bird.
TEST_F(LandedBehaviourTest, NoTossLaunchesWhenThePerchTheOptionOrARecentPlayerMoveForbidsIt) {
  struct Case {
    const char* label;
    bool noHandLaunch;
    bool option;
    bool teleport;
    bool launches;
  };
  const Case cases[] = {
      {"plain perch", false, true, false, true},
      {"perch without hand launch", true, true, false, false},
      {"hand launch option off", false, false, false, false},
      {"player just teleported", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::World::Reset();
    SetHandLaunchOption(c.option);
    MakeBird();
    FlyToTarget* perch = MakePerch();
    perch->noHandLaunch = c.noHandLaunch;
    maneuvers->preTakeoff = true;
    perched->OnLanded(perch);
    StepSeconds(0.3f);
    // Comes after the settling time and right before the toss, because the block covers a recent
    // move; called before the 0.3 s wait, the teleport would already be that much older.
    if (c.teleport) perched->OnPlayerTeleport();
    Toss(perch, Vector3(0, 0, -1));
    EXPECT_EQ(maneuvers->launches.size(), c.launches ? 1u : 0u);
  }
}

TEST_F(LandedBehaviourTest, ASnapTurnOfThePlayerTurnsTheBirdOnTheGloveWithoutTwistingItsFeet) {
  auto* rig = MakeObject("rig root");
  auto* vr = MakeComponent<FakeVRModeManager>("vr");
  vr->activeConfig.teleportRoot = rig->transform();
  // The landing wait of 10 s far outlasts the two frames stepped here, so it is still running when
  // the yaw is read.
  MakeBird([](LandedBehaviour& l) { l.landingTurnWait = 10.0f; });
  auto* glove = MakeInactiveObject("glove");
  glove->transform()->SetParent(rig->transform(), false);
  auto* landing = glove->AddComponent<FlyToTargetHand>();
  glove->SetActive(true);
  perched->OnLanded(landing);
  ASSERT_TRUE(perched->landedOnHand());
  // One frame with the rig unturned gives the behaviour a heading to compare with. The next frame
  // can then attribute the 45 degrees to the player's root and not to the perch.
  StepFrame();

  rig->transform()->SetRotation(Quaternion::AngleAxis(45.0f, Vector3::up));
  StepFrame();
  EXPECT_NEAR(Yaw(perched->transform()), 45.0f, 0.01f) << "the bird turned with the player";
  EXPECT_NEAR(perched->accumulatedFeetDelta.y, 0.0f, 0.01f) << "not counted as perch rotation";
  EXPECT_FALSE(animator->GetBool("shuffle"));
}

TEST_F(LandedBehaviourTest, TwistingThePerchPastSixtyDegreesShufflesTheFeetAndRecentresThem) {
  // At 1 the feet take the full yaw of the perch, so the 70 degrees appear whole in the feet delta
  // while the body keeps its heading.
  MakeBird([](LandedBehaviour& l) { l.feetYawPercent = 1.0f; });
  FlyToTarget* perch = MakePerch();
  perched->OnLanded(perch);
  StepFrame();
  perch->transform()->SetRotation(Quaternion::AngleAxis(70.0f, Vector3::up));
  StepFrame();
  // Taken after the frame that started the shuffle, as the zero point for the checks below. They
  // sample before the re-centring at 0.5 s, between it and the end at 0.55 s, and after the end.
  // At 60 frames a second the middle loop stops by about 0.537 s, still inside that narrow gap.
  const float started = engine::Time::timeSinceLevelLoad();
  EXPECT_NEAR(perched->accumulatedFeetDelta.y, 70.0f, 0.01f) << "the feet took the whole twist";
  EXPECT_NEAR(Yaw(perched->transform()), 0.0f, 0.01f) << "the body did not turn";
  EXPECT_TRUE(animator->GetBool("shuffle"));

  while (engine::Time::timeSinceLevelLoad() - started <= 0.45f) StepFrame();
  EXPECT_NEAR(perched->accumulatedFeetDelta.y, 70.0f, 0.01f) << "still twisted before 0.5 s";
  while (engine::Time::timeSinceLevelLoad() - started <= 0.52f) StepFrame();
  EXPECT_EQ(perched->accumulatedFeetDelta, Vector3::zero) << "re-centred after 0.5 s of shuffle";
  EXPECT_TRUE(animator->GetBool("shuffle")) << "the shuffle lasts 0.55 s";
  while (engine::Time::timeSinceLevelLoad() - started <= 0.6f) StepFrame();
  EXPECT_FALSE(animator->GetBool("shuffle"));
}

TEST_F(LandedBehaviourTest, AQuickTurnFacesTheGoalExactlyAndAFixedTurnBlocksPettingWhileItRuns) {
  struct Case {
    const char* label;
    bool quick;
  };
  for (const Case& c : {Case{"quick turn", true}, Case{"fixed turn", false}}) {
    SCOPED_TRACE(c.label);
    engine::World::Reset();
    MakeBird([&](LandedBehaviour& l) {
      l.forceQuickTurn = c.quick;
      // The goal is 90 degrees away: above a threshold of 30, which starts a fixed turn, and below
      // 170, which leaves the turning to the quick turn. The fixed angle of 90 matches the goal,
      // so one turn finishes the job.
      l.fixedTurnAngleThreshold = c.quick ? 170.0f : 30.0f;
      l.fixedTurnAngle = 90.0f;
      l.fixedTurnTime = 0.5f;
    });
    // The perch's heading on landing is the goal, 90 degrees to the right.
    FlyToTarget* perch = MakePerch();
    auto* goal = MakeObject("goal");
    goal->transform()->SetPosition({5, 0, 0});
    perch->turnToFaceOnLanding = goal->transform();
    perched->OnLanded(perch);
    StepFrame();
    if (c.quick) {
      EXPECT_FALSE(perched->IsFixedTurning());
      // At 180 degrees/s and 720 degrees/s², 90 degrees take at least 0.75 s: 0.25 s speeding up,
      // 0.25 s at full rate and 0.25 s slowing down. The rest is margin for settling, after which
      // the angular velocity must be exactly zero.
      StepSeconds(1.5f);
      EXPECT_NEAR(Yaw(perched->transform()), 90.0f, 0.01f);
      EXPECT_EQ(perched->angularVelocity, 0.0f);
    } else {
      EXPECT_TRUE(perched->IsFixedTurning());
      EXPECT_TRUE(animator->IsTriggerSet("fixedturnright"));
      EXPECT_FALSE(brain->CanPet()) << "no petting during a fixed turn";
      StepSeconds(0.6f);
      EXPECT_FALSE(perched->IsFixedTurning());
      EXPECT_NEAR(Yaw(perched->transform()), 90.0f, 0.01f) << "one fixed turn of its full angle";
      EXPECT_TRUE(brain->CanPet());
    }
  }
}

TEST_F(LandedBehaviourTest, ReallyForcingTheQuickTurnToDefaultIgnoresTheTurnTargetForAWhile) {
  MakeBird([](LandedBehaviour& l) { l.fixedTurnAngleThreshold = 170.0f; });
  FlyToTarget* perch = MakePerch();
  auto* face = MakeObject("default heading");
  face->transform()->SetPosition({-5, 0, 0});
  perch->turnToFaceOnLanding = face->transform();
  perched->OnLanded(perch);
  // The angle is signed and measured from the bird's current facing: -90 to the left here, and 0
  // at the end of the test once the bird has turned to that heading.
  EXPECT_NEAR(perched->CalculateDefaultAngle(), -90.0f, 0.01f);
  // An interest on the other side stays the turn target (the brain, which would choose
  // again each frame, is switched off).
  brain->SetEnabled(false);
  auto* goal = MakeObject("interest");
  goal->transform()->SetPosition({5, 0, 0});
  perched->SetTurnToTarget(goal->transform(), true, true);
  // The interest lies at +90 and the default heading at -90, so the final yaw shows which one won.
  // The turn target is left set and must be ignored for at least the second stepped below.
  perched->ReallyForceQuickTurnToDefault();
  StepSeconds(1.0f);
  EXPECT_NEAR(Yaw(perched->transform()), -90.0f, 0.01f) << "faced its default heading";
  EXPECT_NEAR(perched->CalculateDefaultAngle(), 0.0f, 0.01f);
}

TEST_F(LandedBehaviourTest, AFingerHopSettlesOnTheHigherFingerOrLaunchesTheBirdWhenItRunsOutOfTime) {
  struct Case {
    const char* label;
    int32_t mode;
    float hopSpeed;
    bool hops;
    bool arrives;
  };
  const Case cases[] = {
      {"motion controllers, quick hop", FakeVRModeManager::MOTIONTELEPORT, 10.0f, true, true},
      {"motion controllers, hop too slow", FakeVRModeManager::MOTIONTELEPORT, 0.01f, true, false},
      {"gamepad", FakeVRModeManager::GAMEPADVR, 10.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::World::Reset();
    MakeComponent<FakeVRModeManager>("vr")->controllerMode = c.mode;
    MakeBird([&](LandedBehaviour& l) {
      // The finger is 0.1 above the glove. A speed of 10 covers that in 0.01 s, while 0.01 covers
      // just 0.005 in the 0.5 s allowed, so that hop runs out of time.
      l.knuckleHopSpeed = c.hopSpeed;
      l.knuckleHopTime = 0.5f;
    });
    maneuvers->preTakeoff = true;  // so that a launch reaches the flight model
    auto* glove = MakeObject("glove");
    glove->transform()->SetPosition({0, 1, 0});
    auto* landingObject = MakeInactiveObject("landing target");
    landingObject->transform()->SetParent(glove->transform(), false);
    auto* landing = landingObject->AddComponent<FlyToTargetHand>();
    landingObject->SetActive(true);
    auto* fingersObject = MakeInactiveObject("fingers");
    auto* fingers = fingersObject->AddComponent<HandLandingFingerTargets>();
    auto* finger = MakeObject("raised finger");
    finger->transform()->SetPosition({0, 1.1f, 0});
    fingers->targets = {finger->transform()};
    fingersObject->SetActive(true);

    perched->OnLanded(landing);
    StepFrame();
    EXPECT_EQ(perched->knuckleHopTimer.IsSet(), c.hops);
    StepSeconds(0.6f);
    EXPECT_FALSE(perched->knuckleHopTimer.IsSet());
    // The landing target moves with the hop: it ends up under the finger on arrival, and is back
    // under the glove after a failed hop or when no hop began.
    EXPECT_EQ(landing->transform()->parent(), c.arrives ? finger->transform() : glove->transform());
    if (c.arrives) {
      EXPECT_EQ(perched->transform()->position(), finger->transform()->position()) << "the bird stands on the finger";
    }
    const bool launched = c.hops && !c.arrives;
    ASSERT_EQ(maneuvers->launches.size(), launched ? 1u : 0u);
    if (launched) {
      EXPECT_EQ(maneuvers->launches[0], Vector3::zero) << "off the hand without a toss";
      EXPECT_TRUE(landing->skipTakeoffOnce);
    }
  }
}

TEST_F(LandedBehaviourTest, ABirdPerchedBeyondItsLeashCirclesOverThePlayerOnceThePlayerHasSpawned) {
  struct Case {
    const char* label;
    float distance;  // from the player's head, horizontally
    bool spawned;
    bool carriesFetchable;
    bool autoFetch;
    const char* goes;  // "circle", "hand" or none
  };
  const Case cases[] = {
      {"beyond the leash", 20.0f, true, false, true, "circle"},
      {"within the leash", 5.0f, true, false, true, nullptr},
      {"before the player spawned", 20.0f, false, false, true, nullptr},
      {"carrying a fetchable object", 20.0f, true, true, true, "hand"},
      {"carrying it without auto-fetch", 20.0f, true, true, false, "circle"},
  };
  // Static so that the hook's lambda can read it without a capture. The hook looks the pointer up
  // when called, so it returns the glove target made for the current case.
  static FlyToTarget* gloveTarget = nullptr;
  FlyingPetBrain::hooks.leftHandLandingTarget = [] { return gloveTarget; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::World::Reset();
    SetHandLaunchOption(true, c.autoFetch);
    PlayerSpawning::SetSpawnSucceededForTests(c.spawned);
    gloveTarget = MakeComponent<FlyToTargetHand>("glove landing target");
    auto* head = MakeObject("head");
    head->transform()->SetPosition({0, 1.6f, 0});
    MakeComponent<FakeVRModeManager>("vr")->activeConfig.head = head->transform();
    MakeBird();
    brain->circleTarget = MakeComponent<FlyToTarget>("circle");
    if (c.carriesFetchable) {
      auto* stick = MakeComponent<BirdPickupableObject>("stick");
      stick->autoFetchable = true;
      // Asserted because a failed pickup would leave the bird empty-handed, and the case would
      // then test the plain circling path instead of the return to the glove.
      ASSERT_TRUE(brain->FinishPickup(stick, false));
    }
    std::vector<FlyToTarget*> announced;
    FlyingPetBrain::onFlyTargetChanged.Add([&](FlyToTarget* t) { announced.push_back(t); });
    FlyToTarget* perch = MakePerch();
    perch->transform()->SetPosition({c.distance, 12.0f, 0});  // high above: only the horizontal distance counts
    // The 5 m case depends on height being ignored: the perch is 10.4 m above the head, so the
    // straight distance is about 11.5 m, past this leash of 10, yet the bird must stay.
    perch->landedLeashDist = 10.0f;
    perched->OnLanded(perch);
    StepFrame();
    if (c.goes == nullptr) {
      EXPECT_TRUE(announced.empty());
    } else if (std::string(c.goes) == "circle") {
      ASSERT_FALSE(announced.empty());
      EXPECT_EQ(announced[0], brain->circleTarget.Get());
      EXPECT_EQ(brain->circleTarget->transform()->position(), head->transform()->position()) << "over the player";
    } else {
      ASSERT_FALSE(announced.empty());
      EXPECT_EQ(announced[0], gloveTarget) << "back to the glove";
    }
  }
  // The hook and the spawn flag are static and are not tied to the fixture, so both are put back
  // by hand to keep them out of later tests.
  FlyingPetBrain::hooks.leftHandLandingTarget = nullptr;
  PlayerSpawning::SetSpawnSucceededForTests(false);
}

TEST_F(LandedBehaviourTest, BadTuningIsLoggedWhenCreatedAndFallsBack) {
  struct Case {
    const char* label;
    int velRange;
    bool lookPoints;
    const char* field;  // named in the error, or none
    int clamped;
  };
  const Case cases[] = {
      {"good", 3, true, nullptr, 3},
      {"velRange 0", 0, true, "velRange", 1},
      {"velRange 9", 9, true, "velRange", 5},
      {"no idle look points", 3, false, "defaultLookAtPoints", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::World::Reset();
    // Drops the messages of the previous case, so an error found below was logged while creating
    // this bird.
    log.Clear();
    MakeBird([&](LandedBehaviour& l) {
      l.velRange = c.velRange;
      if (!c.lookPoints) l.defaultLookAtPoints.clear();
    });
    // The usable range is 1 to kSamples (5): 0 is raised to 1, 9 is lowered to 5, and 3 is kept as
    // it is.
    EXPECT_EQ(perched->velRange, c.clamped);
    if (c.field != nullptr) {
      EXPECT_TRUE(LoggedError(c.field));
      EXPECT_TRUE(LoggedError("bird"));
    } else {
      EXPECT_FALSE(LoggedError("LandedBehaviour"));
    }
    FlyToTarget* perch = MakePerch();
    perched->OnLanded(perch);
    StepSeconds(0.3f);
    // Runs the velocity estimate with the corrected range, so a bad value has to survive real use
    // as well as creation. With no idle points the look must simply stay null.
    Toss(perch, Vector3(0, 0, -1));
    EXPECT_EQ(look->currentLook.Get(), c.lookPoints ? idlePoint->transform() : nullptr);
  }
}

}  // namespace
}  // namespace game
