// The perch states from physics runs: the final approach and touch-down, the perched bird, the
// take-off and its launch, and the fall that ends on a perch where the bird comes to rest.
// Every run is a fixed physics step with a fixed seed and scripted targets; the bird's path
// follower is switched off so that only the flight model acts on the targets handed to it.
#include "game/bird/flight/flight_model/perch_states.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/random.h"
#include "game/bird/flight/flight_model/flight_test_support.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/player/player_state/player_spawning.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game::flight_test {
namespace {

using engine::Vector3;
using States = PhysicsFlyManeuvers::FlyManeuverStates;

const char* Name(States s) {
  static const char* const names[] = {"Wait",      "DiveAttack", "Recover", "GainAltitude", "Circle",
                                      "FlyDirect", "LandOn",     "Landed",  "TakeOff",      "Falling"};
  return names[static_cast<int>(s)];
}

std::string Names(const std::vector<States>& states) {
  std::string out;
  for (States s : states) out += std::string(out.empty() ? "" : ", ") + Name(s);
  return out;
}

class PerchTest : public FlightTest {
 public:
  void TearDown() override { PlayerSpawning::SetSpawnSucceededForTests(false); }

  // The bird at `position` facing +z; its follower off, a fall perch ready.
  void MakePerchBird(Vector3 position = {0, 10, 0}, bool gravity = false) {
    engine::Random::InitState(7);
    MakeBird(position, gravity);
    flyTo->SetEnabled(false);
    fallen = Target("fallen", {0, -50, 0});
    fallen->landAt = true;
    fly->fallLandingtarget = fallen;
    pilot->work = [this] {
      ++steps;
      if (script) script(steps);
      Note();
    };
  }
  FlyToTarget* Perch(const std::string& name, Vector3 position) {
    FlyToTarget* p = Target(name, position);
    p->landAt = true;
    return p;
  }
  // Adds the current state to the trail when it changed, with the state passed through on the
  // way when that was not the last one noted (a finish goes through Wait in the same step).
  void Note() {
    const States now = fly->state();
    if (!trail.empty() && trail.back() == now) return;
    const States before = fly->stateMachine.previousState();
    if (!trail.empty() && before != trail.back() && before != now) trail.push_back(before);
    trail.push_back(now);
  }
  // Runs whole frames until `n` more physics steps have run.
  void RunSteps(int n) {
    const int until = steps + n;
    while (steps < until) {
      StepFrame();
      Note();
    }
  }
  // Runs frames until the approach has taken its first step (which comes in a frame update).
  void UntilFirstApproachStep() {
    for (int i = 0; i < 10 && fly->landOnState->coroutineStack.empty(); ++i) StepFrame();
    ASSERT_FALSE(fly->landOnState->coroutineStack.empty());
  }
  // Hands `perch` over as pending and enters the final approach directly.
  void Approach(FlyToTarget* perch) {
    fly->nextManeuverTarget = perch;
    Enter(States::LandOn);
  }
  // Runs frames until one more physics step has run.
  void OnePhysicsStep() {
    const int until = steps + 1;
    while (steps < until) StepFrame();
  }
  bool NotANumberReported() const {
    return log.Contains(engine::LogType::Warning, "NaN") || log.Contains(engine::LogType::Warning, "not finite");
  }

  FlyToTarget* fallen = nullptr;
  std::vector<States> trail;
  int steps = 0;
  std::function<void(int)> script;
};

// Each case builds a fresh bird, runs its script in the physics steps and compares the states
// the bird went through with the expected sequence.
TEST_F(PerchTest, TransitionsFromPhysicsRuns) {
  struct Case {
    const char* label;
    std::function<void(PerchTest&)> setUp;
    std::function<void(PerchTest&, int step)> script;
    int steps;
    std::vector<States> expected;
  };
  using S = States;
  const Case cases[] = {
      {"a perch within landing range: approach and touch-down",
       [](PerchTest&) {},
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Perch("perch", {0, 10, 0.6f}), true);
       },
       150,
       {S::Wait, S::LandOn, S::Landed}},
      {"a new target during the approach: finish, then fly on",
       [](PerchTest&) {},
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Perch("perch", {0, 10, 0.6f}), true);
         if (step == 4) t.fly->ManeuverTo(t.Target("far", {0, 10, 40}), true);
       },
       8,
       {S::Wait, S::LandOn, S::Wait, S::FlyDirect}},
      {"the perch destroyed during the approach: finish and level out to circle",
       [](PerchTest&) {},
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Perch("perch", {0, 10, 0.6f}), true);
         if (step == 4) engine::Object::Destroy(t.fly->landOnState->flyTarget->gameObject());
       },
       8,
       {S::Wait, S::LandOn, S::Wait, S::Recover}},
      {"the perch no longer a landing target: the same",
       [](PerchTest&) {},
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Perch("perch", {0, 10, 0.6f}), true);
         if (step == 4) t.fly->landOnState->flyTarget->landAt = false;
       },
       8,
       {S::Wait, S::LandOn, S::Wait, S::Recover}},
      {"perched and sent off: the take-off, then the flight",
       [](PerchTest& t) {
         t.fly->ForceLanding(t.Perch("perch", {0, 10, 0}));
       },
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Target("far", {0, 10, 40}), true);
       },
       40,
       {S::Landed, S::TakeOff, S::FlyDirect}},
      {"a perch that skips the take-off: straight into the flight",
       [](PerchTest& t) {
         FlyToTarget* perch = t.Perch("perch", {0, 10, 0});
         perch->skipTakeoff = true;
         t.fly->ForceLanding(perch);
       },
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Target("far", {0, 10, 40}), true);
       },
       5,
       {S::Landed, S::FlyDirect}},
      {"a toss from the glove ends the take-off at once",
       [](PerchTest& t) {
         t.fly->ForceLanding(t.Perch("perch", {0, 10, 0}));
       },
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Target("far", {0, 10, 40}), true);
         if (step == 3) t.fly->SetHandLaunch({0, 0, 4});
       },
       5,
       {S::Landed, S::TakeOff, S::FlyDirect}},
      {"a forced landing during the take-off",
       [](PerchTest& t) {
         t.fly->ForceLanding(t.Perch("perch", {0, 10, 0}));
       },
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->ManeuverTo(t.Target("far", {0, 10, 40}), true);
         if (step == 5) t.fly->ForceLanding(t.Perch("branch", {3, 10, 0}));
       },
       40,
       {S::Landed, S::TakeOff, S::Landed}},
      {"a flying bird made to fall lands where it comes to rest",
       [](PerchTest& t) {
         t.Wall("ground", {0, 0, 0}, {40, 1, 40}, 11);
         FlyToTarget* over = t.Target("over", {0, 10, 30});
         over->circle = true;
         t.fly->nextManeuverTarget = over;
         t.Enter(States::Circle);
       },
       [](PerchTest& t, int step) {
         if (step == 1) t.fly->Fall();
         if (step == 10) t.fly->ManeuverTo(t.Target("far", {0, 10, 40}), true);
       },
       300,
       {S::Circle, S::Falling, S::Landed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    trail.clear();
    steps = 0;
    script = nullptr;
    MakePerchBird({0, 10, 0}, true);
    c.setUp(*this);
    Note();
    script = [this, &c](int step) { c.script(*this, step); };
    RunSteps(c.steps);
    EXPECT_EQ(Names(trail), Names(c.expected));
    EXPECT_FALSE(NotANumberReported());
  }
}

TEST_F(PerchTest, TouchDownOnAPerchTellsTheBirdAndHoldsTheBodyStill) {
  MakePerchBird({0, 3, 0}, true);
  FlyToTarget* perch = Perch("perch", {0.3f, 3.2f, 0.5f});
  fly->ManeuverTo(perch, true);
  ASSERT_EQ(fly->state(), States::LandOn);
  UntilFirstApproachStep();
  EXPECT_EQ(fly->currentManeuverName, "LandOnTarget");
  EXPECT_TRUE(fly->landing) << "the pre-landing animation starts with the approach";
  RunSteps(150);
  ASSERT_EQ(fly->state(), States::Landed);
  EXPECT_EQ(messages->landings, 1);
  EXPECT_EQ(messages->lastPerch, perch);
  EXPECT_TRUE(fly->landed);
  EXPECT_FALSE(fly->landing);
  EXPECT_EQ(fly->landTarget.Get(), perch);
  EXPECT_LE((body->position() - perch->transform()->position()).magnitude(), 0.02f + 1e-4f);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Discrete);
  EXPECT_EQ(fly->startingVelocity, Vector3::zero);
  const Vector3 at = body->position();
  RunSteps(20);
  EXPECT_EQ(body->position(), at) << "a perched bird does not sink";
}

// With no gravity and no acceleration the bird glides straight past the perch at 4 m/s, 8 cm a
// step; no step ends within 2 cm of it, but the path of the step that passed it may.
TEST_F(PerchTest, ABirdCarriedPastThePerchLandsWhenItsPathCameWithinTwoCentimetres) {
  const struct {
    const char* label;
    float sideways;
    bool lands;
  } cases[] = {
      {"the path passes 1.5 cm from the perch", 0.015f, true},
      {"the path passes 3 cm from the perch", 0.03f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    engine::Physics::SetGravity(Vector3::zero);
    steps = 0;
    MakePerchBird({0, 10, 0});
    stats->maxPhysicsAccel = stats->minPhysicsAccelLanding = 0.0f;
    stats->maxCruiseClimbAccel = stats->maxLowSpeedClimbAccel = 0.0f;
    body->SetVelocity({0, 0, 4});
    FlyToTarget* perch = Perch("perch", {c.sideways, 10, 0.53f});
    Approach(perch);
    float closestAtAStep = 100.0f;
    script = [&](int) {
      closestAtAStep = std::min(closestAtAStep, (body->position() - perch->transform()->position()).magnitude());
    };
    RunSteps(20);
    EXPECT_GT(closestAtAStep, 0.02f) << "no step ends at the perch";
    EXPECT_EQ(fly->state() == States::Landed, c.lands);
    EXPECT_EQ(messages->landings, c.lands ? 1 : 0);
  }
  engine::Physics::SetGravity({0, -9.81f, 0});
}

// The bird flies level along +z at 1 m/s; a perch 5 m away at its height lies `angle` degrees
// off that direction. The approach speed is 3 m/s; off course it is at most 0.2 m/s.
TEST_F(PerchTest, APerchWellOffTheFlightDirectionIsCreptUpTo) {
  const struct {
    float angle;
    bool slows;
  } cases[] = {{10, false}, {25, true}, {90, true}, {115, true}, {130, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees off");
    aerie::testing::ResetEngineState();
    steps = 0;
    MakePerchBird({0, 10, 0});
    body->SetVelocity({0, 0, 1});
    const float a = c.angle * engine::Mathf::Deg2Rad;
    Approach(Perch("perch", {5 * std::sin(a), 10, 5 * std::cos(a)}));
    UntilFirstApproachStep();
    OnePhysicsStep();
    const float forward = body->velocity().z;
    if (c.slows) {
      EXPECT_LT(forward, 1.0f);
    } else {
      EXPECT_GT(forward, 1.0f);
    }
  }
}

// The approach divides by the vertical velocity and the horizontal speed. At 0 the quotients
// are infinite or not a number and decide as IEEE arithmetic says; nothing that is not a
// number reaches the body.
TEST_F(PerchTest, ApproachSpeedWithNoVerticalVelocityOrNoHorizontalSpeed) {
  const struct {
    const char* label;
    Vector3 velocity;
    Vector3 perch;
    bool speedsUp;
  } cases[] = {
      {"level flight below the perch (vy = 0): brakes to climb first", {0, 0, 2}, {0, 12, 10}, false},
      {"level flight above the perch (vy = 0): on at the approach speed", {0, 0, 2}, {0, 8, 10}, true},
      {"hovering below a perch nearer across than up (fs = 0, vy = 0): sets off", {0, 0, 0}, {0, 12, 1.5f}, true},
      {"hovering level with the perch (fs = 0, vy = 0): sets off", {0, 0, 0}, {0, 10, 3}, true},
      {"rising straight up below a perch ahead (fs = 0): sets off", {0, 1, 0}, {0, 12, 1.5f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    steps = 0;
    MakePerchBird({0, 10, 0});
    body->SetVelocity(c.velocity);
    Approach(Perch("perch", c.perch));
    UntilFirstApproachStep();
    OnePhysicsStep();
    const Vector3 v = body->velocity();
    if (c.speedsUp) {
      EXPECT_GT(v.z, c.velocity.z + 0.1f);
    } else {
      EXPECT_LT(v.z, c.velocity.z - 0.1f);
    }
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_FALSE(NotANumberReported());
  }
}

TEST_F(PerchTest, LeavingTheApproachWithoutTouchingDownEndsThePreLandingAtOnce) {
  MakePerchBird();
  engine::GameObject* gloveObject = MakeObject("glove");
  auto* gloveAnimator = gloveObject->AddComponent<engine::Animator>();
  auto* glove = gloveObject->AddComponent<HandAnimator>();
  glove->currentAnim = gloveAnimator;
  auto* left = gloveObject->AddComponent<PlayerToolHand>();
  left->handAnim = glove;
  PlayerToolHand::leftHand = left;
  auto* hand = MakeObject("hand perch")->AddComponent<FlyToTargetHand>();
  hand->landAt = true;
  hand->transform()->SetPosition({0, 10, 6});
  // The bird's animator knows the first triggers of the brain's families by name.
  animator->ResetTrigger("preland");
  animator->ResetTrigger("takeoff");

  Approach(hand);
  UntilFirstApproachStep();
  ASSERT_TRUE(fly->landing);
  EXPECT_TRUE(gloveAnimator->IsTriggerSet("preland")) << "the glove readies for the bird";
  EXPECT_TRUE(Triggered("preland"));
  fly->ManeuverTo(Target("far", {0, 10, 40}), true);
  OnePhysicsStep();
  ASSERT_NE(fly->state(), States::LandOn);
  EXPECT_FALSE(fly->landing) << "well inside cancelLandingTime, yet ended";
  EXPECT_FALSE(gloveAnimator->IsTriggerSet("preland"));
  EXPECT_FALSE(Triggered("preland"));
  EXPECT_TRUE(Triggered("takeoff"));
  PlayerToolHand::leftHand.Reset();
}

// A perch 30 m from the player's head (at the origin) with a leash of 10 m.
TEST_F(PerchTest, ALeashedPerchFarFromThePlayerCallsTheBirdOverTheHead) {
  const struct {
    const char* label;
    bool leash, spawned, follower, rig;
    float leashDist;
    bool calls;
  } cases[] = {
      {"leashed, far", true, true, true, true, 10.0f, true},
      {"not leashed", false, true, true, true, 10.0f, false},
      {"before the player has spawned", true, false, true, true, 10.0f, false},
      {"with the follower off", true, true, false, true, 10.0f, false},
      {"without a rig", true, true, true, false, 10.0f, false},
      {"within the leash", true, true, true, true, 40.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    steps = 0;
    if (c.rig) {
      engine::GameObject* rigObject = MakeInactiveObject("rig");
      auto* rig = rigObject->AddComponent<VRModeManager>();
      rigObject->SetActive(true);
      rig->activeConfig.head = MakeObject("head")->transform();
      rig->activeConfig.head->SetPosition({0, 1.6f, 0});
    }
    MakePerchBird({0, 10, 30});
    PlayerSpawning::SetSpawnSucceededForTests(c.spawned);
    flyTo->SetEnabled(c.follower);
    FlyToTarget* perch = Perch("perch", {0, 10, 36});
    perch->leash = c.leash;
    perch->flightLeashDist = c.leashDist;
    Approach(perch);
    UntilFirstApproachStep();
    OnePhysicsStep();
    EXPECT_EQ(flyTo->target.Get() == circle, c.calls);
    if (c.calls) {
      EXPECT_EQ(circle->transform()->position(), Vector3(0, 1.6f, 0));
    }
  }
}

// The bird sits on a perch and is sent 40 m ahead; the launch comes at the end of the take-off
// or with a toss from the glove. Velocities are read right after the launch.
TEST_F(PerchTest, TheLaunchHopsUnlessTheTossIsStrongEnough) {
  const struct {
    const char* label;
    bool toss;
    Vector3 tossVelocity;
    Vector3 launched;
  } cases[] = {
      {"no toss: straight up at jumpSpeed", false, {}, {0, 2, 0}},
      {"a toss of |v|^2 0.2025: as tossed", true, {0, 0, 0.45f}, {0, 0, 0.45f}},
      {"a toss of |v|^2 0.1936: the hop added", true, {0, 0, 0.44f}, {0, 2, 0.44f}},
      {"a strong toss", true, {1, 1, 4}, {1, 1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    steps = 0;
    MakePerchBird();
    fly->ForceLanding(Perch("perch", {0, 10, 0}));
    fly->ManeuverTo(Target("far", {0, 10, 40}), true);
    ASSERT_EQ(fly->state(), States::TakeOff);
    EXPECT_TRUE(brain->animator->IsTriggerSet("pretakeoff")) << "the brain hears of the take-off";
    EXPECT_TRUE(body->isKinematic());
    Vector3 launched;
    int launchStep = 0;
    script = [&](int step) {
      if (launchStep == 0 && fly->state() != States::TakeOff) {
        launchStep = step;
        launched = body->velocity();
      }
    };
    if (c.toss) {
      RunSteps(2);
      fly->SetHandLaunch(c.tossVelocity);
      launched = body->velocity();
      launchStep = steps;
    } else {
      RunSteps(40);
      EXPECT_NEAR(static_cast<float>(launchStep) * Step(), stats->takeOffTime, 2 * Step());
    }
    EXPECT_NE(fly->state(), States::TakeOff);
    EXPECT_EQ(launched, c.launched);
    EXPECT_FALSE(fly->landed);
    EXPECT_EQ(messages->takeOffs, 1);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
  }
}

// A falling bird held without gravity; the script sets its vertical velocity each step (a
// slide down a slope is a small steady sink).
TEST_F(PerchTest, AFallenBirdLandsOnlyAfterHalfASecondAtRest) {
  const struct {
    const char* label;
    std::function<float(int)> vy;
    int steps;
    bool lands;
  } cases[] = {
      {"at rest from the start", [](int) { return 0.0f; }, 30, true},
      {"not yet after 0.4 s", [](int) { return 0.0f; }, 20, false},
      {"sliding at 2 cm/s", [](int) { return -0.02f; }, 150, false},
      {"resting, a slide, resting again: the rest starts over", [](int s) { return s == 15 ? -0.02f : 0.0f; }, 38,
       false},
      {"the same, rested long enough", [](int s) { return s == 15 ? -0.02f : 0.0f; }, 45, true},
      {"at 0.99 cm/s the bird is at rest", [](int) { return -0.0099f; }, 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    steps = 0;
    MakePerchBird();
    Enter(States::Circle);
    fly->Fall();
    ASSERT_EQ(fly->state(), States::Falling);
    FlyToTarget* sent = Target("sent", {0, 10, 40});
    script = [&](int step) {
      Vector3 v = body->velocity();
      v.y = c.vy(step);
      body->SetVelocity(v);
      if (step == 3) fly->ManeuverTo(sent, true);
    };
    RunSteps(c.steps);
    EXPECT_EQ(fly->state() == States::Landed, c.lands);
    if (c.lands) {
      EXPECT_EQ(fly->nextManeuverTarget.Get(), nullptr) << "the target sent during the fall is dropped";
      RunSteps(30);
      EXPECT_EQ(fly->state(), States::Landed) << "and the bird stays down";
      EXPECT_EQ(fly->landTarget.Get(), fallen);
      EXPECT_LT((fallen->transform()->position() - body->position()).magnitude(), 1e-4f)
          << "the fall perch is brought to where the bird lies";
      // The landing went through the brain and its path follower.
      EXPECT_EQ(brain->LandedAt(), fallen->transform());
      EXPECT_EQ(flyTo->target.Get(), fallen);
    }
  }
}

TEST_F(PerchTest, AFallLevelsTheHeadingBrakesGentlyAndCapsTheFallSpeed) {
  MakePerchBird({0, 200, 0}, true);
  body->SetRotation(engine::Quaternion::Euler(-30, 0, 0));
  body->SetVelocity({0, 0, 10});
  FlyToTarget* over = Target("over", {0, 200, 30});
  over->circle = true;
  fly->nextManeuverTarget = over;
  Enter(States::Circle);
  fly->Fall();
  EXPECT_EQ(fly->nextManeuverTarget.Get(), nullptr) << "what was pending is dropped";
  RunSteps(1);
  EXPECT_NEAR(Vector3::Angle(body->rotation() * Vector3::up, Vector3::up), 0.0f, 1e-3f);
  RunSteps(49);
  EXPECT_NEAR(body->velocity().z, 10.0f - 0.8f, 0.05f) << "a tenth of the braking limit";
  RunSteps(100);
  EXPECT_NEAR(body->velocity().y, stats->minDesiredVerticalRate, 0.5f) << "instead of about -29 m/s";
  EXPECT_EQ(fly->state(), States::Falling);
}

TEST_F(PerchTest, AFallWithoutAFallPerchIsReportedOnceAndTheBirdStaysDown) {
  MakePerchBird();
  fly->fallLandingtarget = nullptr;
  Enter(States::Circle);
  fly->Fall();
  RunSteps(100);
  EXPECT_EQ(fly->state(), States::Falling);
  EXPECT_TRUE(LoggedError("no fallLandingtarget"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

}  // namespace
}  // namespace game::flight_test
