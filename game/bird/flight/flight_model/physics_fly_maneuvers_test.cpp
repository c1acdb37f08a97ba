// The flight model's choice of maneuver, its landing and take-off bookkeeping, the effort it
// reports, the accelerations it refuses and its obstacle sensing.
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game/bird/flight/flight_model/flight_test_support.h"
#include "game/enemies/targets/pet_attack_fly_to.h"
#include "game/enemies/targets/pet_attack_target.h"

namespace game::flight_test {
namespace {

using engine::Vector3;

class ManeuverTest : public FlightTest {
 public:
  // Scans every recorded write and keeps the last match, so it returns the newest value the
  // animator was given under that name. If the name was never written, a value-initialised record
  // comes back instead of an error.
  engine::AnimatorWrite LastWrite(const char* name) const {
    engine::AnimatorWrite last{};
    for (const auto& w : animator->writes())
      if (w.name == name) last = w;
    return last;
  }
  // An attack fly target on its prey's object at `position`.
  PetAttackFlyTo* Prey(Vector3 position) {
    // Fly target and prey point at each other, and both sit on one object, so moving or disabling
    // one side is seen through the other. The range of 2 m and the dive angle of 30 degrees are
    // what the prey positions in the decision table are measured against.
    auto* go = MakeObject("prey");
    go->transform()->SetPosition(position);
    auto* fly = go->AddComponent<PetAttackFlyTo>();
    auto* prey = go->AddComponent<PetAttackTarget>();
    fly->attackTarget = prey;
    prey->flyTo = fly;
    fly->alwaysDirectRange = 2.0f;
    fly->minDiveAngle = 30.0f;
    return fly;
  }
};

// Each case builds a fresh bird at (0, 10, 0) facing +z in Wait, prepares it and hands it a
// target without the disruption animation (or none), then reads the state chosen and whether
// the disruption played.
TEST_F(ManeuverTest, StartNextManeuverDecisions) {
  struct Case {
    const char* label;
    std::function<FlyToTarget*(ManeuverTest&)> prepare;  // returns the target to hand over
    States expected;
    bool disruption = false;
    bool circlesOverBird = false;  // the brain is asked to circle over where the bird is
  };
  // Several rows come in pairs that differ in one value just either side of a limit, so changing a
  // number in one row can take away what its neighbour proves.
  const Case cases[] = {
      {"no target in Wait: circle over the bird, level out first", [](ManeuverTest&) { return nullptr; },
       States::Recover, false, true},
      {"no target while landed: stays",
       [](ManeuverTest& t) {
         // The bird ends up Landed with no target, so the loop below calls neither ManeuverTo nor
         // StartNextManeuver, and the row checks that landing alone leaves the state as it is.
         t.fly->ForceLanding(t.Target("perch", {0, 10, 0}));
         return nullptr;
       },
       States::Landed},
      {"no target after a take-off: as in Wait",
       [](ManeuverTest& t) {
         t.Enter(States::TakeOff);
         // The choice is made here, inside the preparation. By the time the loop looks, the bird
         // has left Wait, so StartNextManeuver is not run a second time.
         t.fly->StartNextManeuver();
         return nullptr;
       },
       States::Recover, false, true},
      {"perched, the perch takes off first",
       [](ManeuverTest& t) {
         t.fly->ForceLanding(t.Target("perch", {0, 10, 0}));
         return t.Target("far", {0, 10, 30});
       },
       States::TakeOff},
      {"perched on a perch that skips the take-off: straight on",
       [](ManeuverTest& t) {
         FlyToTarget* perch = t.Target("perch", {0, 10, 0});
         perch->skipTakeoff = true;
         t.fly->ForceLanding(perch);
         return t.Target("far", {0, 10, 30});
       },
       States::FlyDirect},
      {"tilted by 10 degrees: still level",
       [](ManeuverTest& t) {
         // With the 10.01 degree row this pins the level limit as inclusive: exactly 10 degrees of
         // pitch still flies on, and a hundredth more has to recover first.
         t.body->SetRotation(engine::Quaternion::Euler(10, 0, 0));
         return t.Target("far", {0, 10, 30});
       },
       States::FlyDirect},
      {"tilted by 10.01 degrees: recovers",
       [](ManeuverTest& t) {
         t.body->SetRotation(engine::Quaternion::Euler(10.01f, 0, 0));
         return t.Target("far", {0, 10, 30});
       },
       States::Recover},
      {"landing target within its landing range",
       [](ManeuverTest& t) {
         // The perch is at the bird's own height, so the distance is just z. Landing at 0.6 m but
         // flying on at 0.8 m in the next row puts the landing range between the two.
         FlyToTarget* perch = t.Target("perch", {0, 10, 0.6f});
         perch->landAt = true;
         return perch;
       },
       States::LandOn},
      {"landing target beyond its landing range",
       [](ManeuverTest& t) {
         FlyToTarget* perch = t.Target("perch", {0, 10, 0.8f});
         perch->landAt = true;
         return perch;
       },
       States::FlyDirect},
      {"too high to reach at cruise climb: climbs first",
       [](ManeuverTest& t) {
         // The ledge is 10 m up and 9.9 m ahead, a slope of 1.01. The next row moves it to 10.1 m
         // ahead, a slope of 0.99, and the bird climbs on the way, so the limit lies at about 45
         // degrees.
         return t.Target("ledge", {0, 20, 9.9f});
       },
       States::GainAltitude},
      {"high but far enough to climb on the way",
       [](ManeuverTest& t) {
         return t.Target("ledge", {0, 20, 10.1f});
       },
       States::FlyDirect},
      {"a circle target",
       [](ManeuverTest& t) {
         FlyToTarget* c = t.Target("circle", {0, 10, 30});
         // A plain target at this same spot gives FlyDirect in the rows above, so the flag alone
         // decides for Circle.
         c->circle = true;
         return c;
       },
       States::Circle},
      {"prey far and level: dives without disruption",
       [](ManeuverTest& t) {
         return t.Prey({0, 10, 20});
       },
       States::DiveAttack},
      {"prey far and steeply below: dives with disruption",
       [](ManeuverTest& t) {
         // 10 m down over 5 m ahead is about 63 degrees below the bird, well past the prey's
         // minimum dive angle of 30. The level prey in the row before has an angle of 0.
         return t.Prey({0, 0, 5});
       },
       States::DiveAttack, true},
      {"prey far above: climbs first",
       [](ManeuverTest& t) {
         return t.Prey({0, 20, 5});
       },
       States::GainAltitude},
      {"prey near: dives with disruption even though a climb would be needed",
       [](ManeuverTest& t) {
         // The prey is 1.5 m up and 0.5 m ahead, about 1.58 m away and so inside its
         // alwaysDirectRange of 2 m. The slope of 3 is steeper than in the row above, which
         // climbs, so nearness has to win over the climb.
         return t.Prey({0, 11.5f, 0.5f});
       },
       States::DiveAttack, true},
      {"prey no longer worth a strike: circles it",
       [](ManeuverTest& t) {
         // This local is the prey's fly target, not the bird's flight model, which the fixture
         // also calls fly. The position is that of the level dive row, so only the disabled attack
         // target changes the outcome.
         PetAttackFlyTo* fly = t.Prey({0, 10, 20});
         fly->attackTarget->SetEnabled(false);
         return fly;
       },
       States::Circle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    MakeBird();
    FlyToTarget* target = c.prepare(*this);
    // Preparation may itself set the trigger. Clearing it here, after prepare and before the
    // hand-over, makes the check below count only what the chosen maneuver did.
    animator->ResetTrigger("disruptflight");
    if (target != nullptr) {
      // The hand-over asks for no disruption, so one seen afterwards comes from the maneuver that
      // was chosen, as in the two dive rows that expect it.
      fly->ManeuverTo(target, true);
    } else if (fly->InState(States::Wait)) {
      fly->StartNextManeuver();
    }
    EXPECT_EQ(fly->state(), c.expected);
    EXPECT_EQ(Triggered("disruptflight"), c.disruption);
    // The cheat window has to open exactly when the animation plays, so one expected value serves
    // both checks.
    EXPECT_EQ(fly->CanCheatNow(), c.disruption);
    // This only rules out flying while perched or taking off. For the other states it passes
    // whatever flying() returns.
    EXPECT_FALSE(fly->flying() && (c.expected == States::Landed || c.expected == States::TakeOff));
    EXPECT_EQ(flyTo->target.Get() == circle, c.circlesOverBird);
    if (c.circlesOverBird) {
      EXPECT_EQ(circle->transform()->position(), Vector3(0, 10, 0));
    }
    EXPECT_FALSE(LoggedError("without a circle target"));
  }
}

TEST_F(ManeuverTest, ANewTargetWhileFlyingOnlyReplacesThePendingOne) {
  MakeBird();
  FlyToTarget* first = Target("first", {0, 10, 30});
  FlyToTarget* second = Target("second", {30, 10, 0});
  fly->ManeuverTo(first, false);
  ASSERT_EQ(fly->state(), States::FlyDirect);
  EXPECT_TRUE(Triggered("disruptflight")) << "a disruption while airborne plays the animation";
  EXPECT_TRUE(fly->CanCheatNow());
  EXPECT_TRUE(fly->flying());

  fly->stateMachine.SetState(States::FlyDirect);  // the state took the target over
  // Emptied so that finding the second target here afterwards can only be the work of the next
  // ManeuverTo.
  fly->nextManeuverTarget = nullptr;
  fly->ManeuverTo(second, Vector3(0, 0, 3), true);
  EXPECT_EQ(fly->state(), States::FlyDirect) << "the running maneuver notices it at its own next step";
  EXPECT_EQ(fly->nextManeuverTarget.Get(), second);
  EXPECT_EQ(fly->startingVelocity, Vector3(0, 0, 3));
}

TEST_F(ManeuverTest, PerchingAndTakingOff) {
  MakeBird();
  FlyToTarget* perch = Target("perch", {2, 5, 1});
  // The perch is away from the bird's starting point and turned by 90 degrees, so both the
  // position and the rotation checks below need the bird to have been moved onto it.
  perch->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
  fly->ForceLanding(perch);
  EXPECT_EQ(fly->state(), States::Landed);
  EXPECT_TRUE(fly->landed);
  EXPECT_TRUE(fly->isLanded());
  EXPECT_EQ(fly->landTarget.Get(), perch);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Discrete);
  EXPECT_EQ(bird->transform()->position(), Vector3(2, 5, 1));
  EXPECT_NEAR(engine::Quaternion::Angle(bird->transform()->rotation(), perch->transform()->rotation()), 0.0f, 1e-3f);
  EXPECT_EQ(messages->landings, 1) << "the bird's other components hear the touch-down";
  EXPECT_EQ(messages->lastPerch, perch);
  EXPECT_FALSE(fly->flying());

  // A toss from the glove counts only during the take-off.
  fly->SetHandLaunch(Vector3(0, 1, 4));
  // The toss is ignored while Landed. The same call after ManeuverTo has started the take-off is
  // the one that counts.
  EXPECT_EQ(fly->state(), States::Landed);
  // Disruption is allowed in this call, so its absence below is due to the bird being perched and
  // not to the argument.
  fly->ManeuverTo(Target("far", {2, 5, 40}), false);
  EXPECT_FALSE(Triggered("disruptflight")) << "a perched bird plays no disruption";
  ASSERT_EQ(fly->state(), States::TakeOff);
  EXPECT_TRUE(fly->IsPreTakeoff());
  EXPECT_TRUE(fly->TakingOff());
  EXPECT_TRUE(flyTo->IsPreTakeoff());
  EXPECT_TRUE(flyTo->TakingOff());
  // No frame is stepped between this call and the checks below, so the toss has to finish the
  // take-off at once: message sent, landed cleared, velocity stored and next maneuver chosen. The
  // bird still has the perch's 90 degree yaw, which does not count as tilt, so it goes to
  // FlyDirect without recovering.
  fly->SetHandLaunch(Vector3(0, 1, 4));
  EXPECT_EQ(messages->takeOffs, 1);
  EXPECT_FALSE(fly->landed);
  EXPECT_EQ(fly->startingVelocity, Vector3(0, 1, 4));
  EXPECT_EQ(fly->state(), States::FlyDirect);

  // A forced landing drops what was pending.
  fly->nextManeuverTarget = Target("pending", {0, 0, 50});
  fly->ForceLanding(perch);
  EXPECT_EQ(fly->nextManeuverTarget.Get(), nullptr);
  EXPECT_EQ(fly->state(), States::Landed);
  fly->ForceLanding(nullptr);
  EXPECT_TRUE(LoggedError("ForceLanding without a perch"));

  // Falling only from flight.
  fly->Fall();
  // This also shows that the null perch above left the bird where it was, since the state is still
  // Landed after both calls.
  EXPECT_EQ(fly->state(), States::Landed);
  Enter(States::Circle);
  fly->Fall();
  EXPECT_EQ(fly->state(), States::Falling);
}

TEST_F(ManeuverTest, LandingApproachCancelsOnlyOnceHeldLongEnoughUnlessForced) {
  MakeBird();
  FlyToTarget* perch = Target("perch", {0, 10, 5});
  fly->SetLanding(perch);
  EXPECT_TRUE(fly->landing);
  fly->CancelLanding(false);
  EXPECT_TRUE(fly->landing) << "held for cancelLandingTime before an unforced cancel";
  // The wait lets the first hold run down, so the refusal after the next SetLanding has to come
  // from a newly started one.
  StepSeconds(1.1f);
  fly->SetLanding(perch);
  EXPECT_TRUE(fly->landing);
  fly->CancelLanding(false);
  EXPECT_TRUE(fly->landing) << "setting it again re-arms the hold";
  fly->CancelLanding(true);
  EXPECT_FALSE(fly->landing);
}

TEST_F(ManeuverTest, EffortIsTheLastTenStepsOfRecordedAcceleration) {
  MakeBird();
  int steps = 0;
  pilot->work = [&] {
    // The counter goes up on every physics step but only the first five add anything. Passing
    // false records the effort without pushing the body, which is why the velocity is still zero
    // below.
    if (steps++ < 5) fly->AddAcceleration(Vector3(0, 4, 0), false);
  };
  auto stepPhysics = [&](int n) {
    // Counts physics steps through the pilot's counter instead of frames, because a frame need not
    // hold exactly one physics step.
    const int until = steps + n;
    while (steps < until) StepFrame();
  };
  stepPhysics(5);
  // Five steps of 4 m/s^2 recorded: the pilot runs after the flight model in the step, so
  // the fifth is counted in the next step.
  stepPhysics(1);
  // Five samples of 4 add up to 20, and the animator value checked next is 20 / 10 = 2.
  EXPECT_NEAR(fly->totalEffort.y, 20.0f, 1e-4f);
  const engine::AnimatorWrite effort = LastWrite("effort");
  EXPECT_FLOAT_EQ(effort.dampTarget, 2.0f) << "effort is |sum| / 10, damped";
  EXPECT_FLOAT_EQ(effort.dampTime, 0.1f);
  EXPECT_EQ(body->velocity(), Vector3::zero) << "recorded without applying";
  // The fifth sample entered the ten-slot buffer in step 6. Steps 7 to 16 push ten zeros, and the
  // last of them overwrites it. One step fewer would still leave 4 in the sum.
  stepPhysics(10);
  EXPECT_EQ(fly->totalEffort, Vector3::zero) << "ten quiet steps read exactly zero";
  EXPECT_EQ(LastWrite("effort").dampTarget, 0.0f);
}

TEST_F(ManeuverTest, AccelerationsThatAreNotNumbersAreReportedAndIgnored) {
  MakeBird();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A valid sample goes in first so that the sum is not zero: the later checks can then tell a
  // refused call from one that reset or spoiled the total. No frame may be stepped before the last
  // of them, as a physics step would start a new total.
  fly->AddAcceleration(Vector3(1, 0, 0), false);
  fly->AddAcceleration(Vector3(0, nan, 0), true);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Bird AddAcceleration NaN"));
  EXPECT_EQ(fly->thisFrameTotalAccel, Vector3(1, 0, 0));
  fly->AddAcceleration(Vector3(0, 0, std::numeric_limits<float>::infinity()), true);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Bird AddAcceleration not finite"));
  EXPECT_EQ(fly->thisFrameTotalAccel, Vector3(1, 0, 0));
  // Hovering towards the bird's own position divides by zero: the same report, nothing moves.
  log.Clear();
  // Taking the goal from the body itself makes the offset exactly zero, so scaling it by its own
  // length gives 0 / 0, which is not a number. The log was cleared first, so the warning checked
  // below cannot be the earlier one.
  const Vector3 at = body->position();
  fly->PhysicsTranslateTo(at, 5.0f);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Bird AddAcceleration NaN"));
  EXPECT_EQ(fly->thisFrameTotalAccel, Vector3(1, 0, 0));
  StepFrame();
  EXPECT_TRUE(std::isfinite(body->position().x) && std::isfinite(body->velocity().y));
}

// Sensing runs from the collider's centre along forward; the bird flies direct towards a
// target 30 m ahead, the steering point of the direct cast.
class SensingTest : public FlightTest {
 protected:
  void SetUp() override {
    MakeBird({0, 10, 0});
    goal = Target("goal", {0, 10, 30});
    // Has to be set before entering the state. FlyDirect then supplies the steering point, without
    // which the direct cast would have nothing to aim at.
    fly->nextManeuverTarget = goal;  // taken over by the state on entry
    Enter(States::FlyDirect);
  }
  // Runs sensing on the next two odd frames: one forward cast and one towards the target.
  void SenseBoth() {
    for (int i = 0; i < 2; ++i) {
      // Steps at least once, so each pass lands on a new odd frame, and since the casts alternate,
      // two passes cover both. If the frame's own physics step has already sensed, the explicit
      // call below does nothing; otherwise it does the sensing.
      do {
        StepFrame();
      } while (engine::Time::frameCount() % 2 == 0);
      engine::Physics::SyncTransforms();
      fly->ObstacleCheck();
    }
  }
  FlyToTarget* goal = nullptr;
};

TEST_F(SensingTest, TriggerVolumesCountUnlessTheyHoldTheSteeringPoint) {
  // The volumes span z 2.5 to 3.5, 28 to 32 and 2.0 to 29.2, with the goal at z 30. The last stops
  // 0.8 m short of the goal and still counts as holding it. It also begins nearer to the bird than
  // the first, so being out of reach cannot be why it is disregarded.
  struct Case {
    const char* label;
    Vector3 volumeCentre, volumeSize;
    bool counts;
  } cases[] = {
      {"a volume in the way", {0, 10, 3}, {4, 4, 1}, true},
      {"a volume round the goal", {0, 10, 30}, {4, 4, 4}, false},
      {"a volume ending within a metre of the goal", {0, 10, 15.6f}, {4, 4, 27.2f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::BoxCollider* volume = Wall("volume", c.volumeCentre, c.volumeSize, 10);
    volume->SetIsTrigger(true);
    SenseBoth();
    EXPECT_EQ(fly->hasObstacle, c.counts);
    EXPECT_EQ(fly->hasDirectObstacle, c.counts);
    if (c.counts) {
      EXPECT_EQ(fly->currentObstacle.collider(), volume);
    }
    // Removed at once, and both casts repeated, so that no volume or remembered hit carries over
    // into the next case.
    engine::Object::DestroyImmediate(volume->gameObject());
    SenseBoth();
    EXPECT_FALSE(fly->hasObstacle);
  }
}

TEST_F(SensingTest, AnObstacleTheSphereStartsInIsBothObstaclesAndGoesWithItsCollider) {
  // The sensing sphere (0.3 m) starts 0.15 m behind the centre; a wall 0.1 m ahead overlaps
  // it, which no sweep would report. (The bird's own collider is made small enough to clear
  // the wall.)
  sphere->SetRadius(0.05f);
  // The wall fills z 0.1 to 0.3. The sensing sphere reaches from its start at -0.15 to 0.15, so it
  // begins 0.05 m inside the wall, while the bird's own 0.05 m collider stays clear of it.
  engine::BoxCollider* wall = Wall("wall", {0, 10, 0.2f}, {4, 4, 0.2f});
  SenseBoth();
  ASSERT_TRUE(fly->hasObstacle);
  ASSERT_TRUE(fly->hasDirectObstacle);
  EXPECT_EQ(fly->currentObstacle.collider(), wall);
  EXPECT_EQ(fly->obstacleSentinel.Get(), wall);
  // An overlap must still yield a usable hit point, here on the wall's near face at z 0.1.
  EXPECT_NEAR(fly->currentObstacle.point.z, 0.1f, 1e-3f);
  engine::Object::Destroy(wall->gameObject());
  StepFrame();
  StepFrame();
  EXPECT_FALSE(fly->hasObstacle) << "a destroyed obstacle is dropped within the frame";
  EXPECT_FALSE(fly->hasDirectObstacle);
  // Perched, sensing is off and both are cleared.
  Wall("wall", {0, 10, 0.2f}, {4, 4, 0.2f});
  fly->ForceLanding(Target("perch", {0, 10, 0}));
  // Six frames in a row contain three odd ones, so sensing would have had its chance to find the
  // wall if it still ran.
  StepFrames(6);
  EXPECT_FALSE(fly->hasObstacle);
  EXPECT_FALSE(fly->hasDirectObstacle);
}

TEST_F(SensingTest, ACastRunsOnOddFramesOnlyAndTheTwoAlternate) {
  Wall("wall", {0, 10, 4}, {4, 4, 0.2f});
  int passes = 0;
  bool previous = fly->lastCastForward;
  for (int i = 0; i < 12; ++i) {
    StepFrame();
    fly->ObstacleCheck();
    // The flag is compared once per frame. If this call cast as well, it would flip the flag back,
    // the change would go unseen and the count below would fall short.
    fly->ObstacleCheck();  // a second call in the same frame does nothing
    if (fly->lastCastForward != previous) {
      ++passes;
      EXPECT_EQ(engine::Time::frameCount() % 2, 1);
      EXPECT_EQ(fly->lastObstacleCheckFrame, engine::Time::frameCount());
    }
    previous = fly->lastCastForward;
  }
  // Twelve consecutive frames hold six odd ones whichever parity they start on, and each pass
  // flips the flag once.
  EXPECT_EQ(passes, 6);
  EXPECT_TRUE(fly->hasObstacle);
  EXPECT_TRUE(fly->hasDirectObstacle);
}

}  // namespace
}  // namespace game::flight_test

namespace game::flight_test {
namespace {

TEST_F(ManeuverTest, TerrainBouncesTheBirdUnlessItFalls) {
  const struct {
    const char* label;
    const char* tag;
    int layer;
    bool falling;
    bool bounces;
  } cases[] = {
      {"ground by tag", "Ground", 0, false, true},
      {"ground by layer", "Untagged", 11, false, true},
      {"other terrain by layer", "Untagged", 12, false, true},
      {"an obstacle", "Untagged", 9, false, false},
      {"ground while falling", "Ground", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    engine::LayerMask::SetLayerName(12, "OtherTerrain");
    MakeBird({0, 1, 0}, true);
    // The box is 1 m high and centred on the origin, so its top is at 0.5 and the bird starts with
    // its centre 0.5 m above it.
    engine::BoxCollider* ground = Wall("ground", {0, 0, 0}, {10, 1, 10}, c.layer);
    ground->gameObject()->SetTag(c.tag);
    if (c.falling) {
      // Fall is ignored on a perch, so the bird is put into a flying state before it is told to
      // fall.
      Enter(States::Circle);
      fly->Fall();
    }
    int hits = 0;
    fly->OnCollision.Add([&](const engine::Collision&) { ++hits; });
    float highestRise = -100.0f;
    for (int i = 0; i < 60; ++i) {
      StepFrame();
      // Keeps the peak over all 60 frames, because the upward speed of a bounce is gone again by
      // the end of the run.
      highestRise = std::max(highestRise, body->velocity().y);
    }
    // Contact has to be proved in each case, otherwise a row that expects no bounce would also
    // pass for a bird that never touched the ground.
    EXPECT_GT(hits, 0) << "the contact callbacks run either way";
    EXPECT_EQ(Triggered("terraincollision"), c.bounces);
    EXPECT_EQ(highestRise > 1.0f, c.bounces) << "bounced up at jumpSpeed";
  }
}

TEST_F(ManeuverTest, WithoutTheTrailHeadsetTheSpeedTrailsGoAtCreation) {
  engine::GameObject* wingTip = MakeObject("wing tip");
  engine::Ref<engine::TrailRenderer> trail = wingTip->AddComponent<engine::TrailRenderer>();
  // Built by hand on an inactive object so that creation waits until SetActive. The trail must
  // already be in the list by then, because that is when the list is emptied.
  bird = MakeInactiveObject("bird");
  bird->AddComponent<engine::Rigidbody>();
  bird->AddComponent<engine::SphereCollider>();
  bird->AddComponent<FlyStats>();
  fly = bird->AddComponent<PhysicsFlyManeuvers>();
  fly->trails.push_back(trail);
  wingTip->transform()->SetParent(bird->transform(), false);
  bird->SetActive(true);
  EXPECT_TRUE(fly->trails.empty());
  StepFrame();
  EXPECT_FALSE(trail) << "the trail's object is destroyed";
}

TEST_F(ManeuverTest, TheBankFollowsItsTargetAtTheBankSpeed) {
  MakeBird();
  fly->desiredBank = -30.0f;
  StepSeconds(0.25f);
  // A quarter of a second at 60 degrees a second is 15 degrees. The tolerance of 1 degree allows
  // for the time being cut into whole frames.
  EXPECT_NEAR(fly->currentBank, -15.0f, 1.0f) << "60 degrees a second";
  bool blend = false;
  for (const auto& w : animator->writes())
    if (w.name == "bankblend") blend = std::fabs(w.floatValue - fly->currentBank / 30.0f) < 1e-3f;
  EXPECT_TRUE(blend) << "bankblend is the bank over the bank range";
  // Half a second would allow 30 degrees but only about 15 remain, so this checks that the bank
  // stops on its target and does not run past it.
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(fly->currentBank, -30.0f);
}

}  // namespace
}  // namespace game::flight_test
