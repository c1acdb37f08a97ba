// The steering controllers over fixed physics steps: turning, forward speed, climbing,
// hovering, the circle waypoint and the wobble.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/random.h"
#include "game/bird/flight/flight_model/flight_test_support.h"
#include "game/enemies/targets/pet_attack_fly_to.h"

namespace game::flight_test {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kG = 9.81f;

// Gives each test one bird at (0, 10, 0) whose controllers are called directly. A test reads
// either thisFrameTotalAccel, the effort a call records, straight after the call, or the velocity
// after a simulated physics step. Rows of a table share that bird, so state that a row depends on
// has to be set again at its start.
class ControllerTest : public FlightTest {
 protected:
  void SetUp() override {
    engine::Physics::SetGravity({0, -kG, 0});
    MakeBird({0, 10, 0});
  }
  Vector3 Forward() const { return body->rotation() * Vector3::forward; }
  // The window is open while the level time is before cheatFinishTime; tests close it again by
  // setting the field to 0.
  void OpenCheatWindow() { fly->cheatFinishTime = engine::Time::timeSinceLevelLoad() + 10.0f; }
  // The hit of an obstacle at `point` whose surface faces `normal`.
  static engine::RaycastHit Hit(Vector3 point, Vector3 normal) {
    engine::RaycastHit h;
    h.point = point;
    h.normal = normal;
    return h;
  }
};

TEST_F(ControllerTest, TurnsAtTheTurnRateOfItsSpeedAndFasterInTheCheatWindow) {
  const struct {
    const char* label;
    float speed;  // forward, m/s
    bool cheat;
    // Rate x 10 steps x 0.02 s: 18, 9, 13.5 and 90 degrees for the four rows.
    float degreesAfterTenSteps;
  } cases[] = {
      {"slow: the low-speed rate", 0.0f, false, 90.0f * 10 * 0.02f},
      {"fast: the high-speed rate", 8.0f, false, 45.0f * 10 * 0.02f},
      {"between: blended", 4.5f, false, 67.5f * 10 * 0.02f},  // p 0.45, halfway from 0.3 to 0.6
      {"cheat window: five times", 0.0f, true, 5 * 90.0f * 10 * 0.02f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    body->SetRotation(Quaternion::identity);
    body->SetVelocity(Vector3(0, 0, c.speed));
    fly->cheatFinishTime = 0.0f;
    if (c.cheat) OpenCheatWindow();
    // The goal is 180 degrees away, so even the 90 degrees of the cheat row do not reach it and
    // the rate alone sets the angle.
    for (int i = 0; i < 10; ++i) fly->TurnTowardsPoint(Vector3(0, 10, -20));  // straight behind
    EXPECT_NEAR(Vector3::Angle(Forward(), Vector3::forward), c.degreesAfterTenSteps, 0.05f);
    EXPECT_NEAR(Forward().y, 0.0f, 1e-5f) << "never pitched";
    EXPECT_NEAR((body->rotation() * Vector3::up).y, 1.0f, 1e-5f) << "never rolled";
    EXPECT_EQ(body->angularVelocity(), Vector3::zero);
  }
}

TEST_F(ControllerTest, DetoursRoundAnObstacleOnlyWhenBothObstaclesAreKnown) {
  // A wall ahead at z 5 facing the bird; the avoidance point is 2 m in front of it, straight
  // ahead. A point behind the wall to the right is steered round; a point well clear on the
  // open side is kept.
  const engine::RaycastHit wall = Hit({0, 10, 5}, {0, 0, -1});
  const struct {
    const char* label;
    bool ahead, direct;
    Vector3 point;
    // The avoidance point (0, 10, 3) lies dead ahead, so steering to it leaves the heading alone,
    // while a turn to the right means the bird went for the goal itself.
    bool turnsRight;
  } cases[] = {
      {"both known: steers to the avoidance point", true, true, {10, 10, 10}, false},
      {"only the obstacle ahead: straight at the point", true, false, {10, 10, 10}, true},
      {"only the direct obstacle: straight at the point", false, true, {10, 10, 10}, true},
      {"the point clear on the open side is kept", true, true, {4, 10, -5}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    body->SetRotation(Quaternion::identity);
    fly->hasObstacle = c.ahead;
    fly->hasDirectObstacle = c.direct;
    fly->currentObstacle = fly->currentDirectObstacle = wall;
    // Five times 90 degrees per second lets the single step turn up to 9 degrees, well clear of
    // the 0.01 threshold.
    OpenCheatWindow();
    fly->TurnTowardsPoint(c.point);
    EXPECT_EQ(Forward().x > 0.01f, c.turnsRight);
  }
}

TEST_F(ControllerTest, APointThatIsNotFiniteKeepsTheHeading) {
  body->SetRotation(Quaternion::Euler(0, 30, 0));
  // The velocity points 45 degrees to the right and the nose only 30, so a turn that ran on would
  // record sideways braking; the zero effort checked below shows that it stopped first.
  body->SetVelocity({2, 0, 2});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Vector3 p : {Vector3(nan, 10, 5), Vector3(0, inf, 5)}) {
    // Otherwise the error logged for the first point would satisfy the check for the second.
    log.Clear();
    const Quaternion before = body->rotation();
    fly->desiredBank = 7.0f;
    fly->TurnTowardsPoint(p);
    EXPECT_TRUE(LoggedError("TurnTowardsPoint to a point that is not finite; the heading is kept"));
    EXPECT_EQ(body->rotation(), before);
    EXPECT_EQ(fly->thisFrameTotalAccel, Vector3::zero);
    EXPECT_EQ(fly->desiredBank, 7.0f);
  }
}

TEST_F(ControllerTest, SidewaysDriftIsCancelledAndBanksTheBird) {
  body->SetVelocity({3, 0, 0});  // drifting right while facing +z
  fly->TurnTowardsPoint({0, 10, 30});
  // Cancelling 3 m/s in one 0.02 s step would take 150 m/s^2, far past the clamp.
  EXPECT_NEAR(fly->thisFrameTotalAccel.x, -5.0f, 1e-4f) << "clamped to 5 m/s^2";
  EXPECT_FLOAT_EQ(fly->desiredBank, -30.0f) << "90 degrees off the velocity, capped at the bank range";
  // Cleared so that the next reading holds the second call's effort alone.
  fly->thisFrameTotalAccel = Vector3::zero;
  body->SetVelocity({-0.02f, 0, 4});
  fly->TurnTowardsPoint({0, 10, 30});
  EXPECT_NEAR(fly->thisFrameTotalAccel.x, 1.0f, 1e-3f) << "0.02 m/s over a 0.02 s step";
  EXPECT_GT(fly->desiredBank, 0.0f);
}

TEST_F(ControllerTest, ForwardSpeedWithinItsLimits) {
  const struct {
    const char* label;
    float speed, target, percent;
    bool cheat, landing;
    // The last row needs only (5 - 4.9) / 0.02 = 5 m/s^2, below the limit of 8, so the speed lands
    // on the target without overshooting.
    float accel;
  } cases[] = {
      {"speeding up, capped", 0, 10, 1, false, false, 8},
      {"a fraction of the limit", 0, 10, 0.5f, false, false, 4},
      {"cheat window: three times", 0, 10, 1, true, false, 24},
      {"braking, capped", 10, 0, 1, false, false, -8},
      {"braking while landing", 10, 0, 1, false, true, -12},
      {"nearly there", 4.9f, 5, 1, false, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    body->SetPosition({0, 10, 0});
    body->SetVelocity({0, 0, c.speed});
    fly->cheatFinishTime = 0.0f;
    if (c.cheat) OpenCheatWindow();
    fly->landing = c.landing;
    fly->AccelToSpeed(c.target, c.percent);
    // The acceleration shows in the velocity only after a physics step; at 8 m/s^2 that step adds
    // 0.16 m/s.
    engine::Physics::Simulate(Step());
    EXPECT_NEAR(body->velocity().z - c.speed, c.accel * Step(), 1e-4f);
    EXPECT_EQ(fly->thisFrameTotalAccel, Vector3::zero) << "the forward speed costs no recorded effort";
  }
}

TEST_F(ControllerTest, SpeedFallsWithTheAngleOffTheNose) {
  stats->maxPhysicsAccel = 1e6f;  // reach the speed asked for in one step
  const struct {
    // Full speed, 10, holds up to fullAngle and the low speed, 3, from slowAngle on, with a
    // straight blend between: 55 is halfway from 20 to 90, giving 6.5.
    float angle, fullAngle, slowAngle, speed;
  } cases[] = {
      {0, 20, 90, 10}, {20, 20, 90, 10}, {55, 20, 90, 6.5f},
      {90, 20, 90, 3}, {150, 20, 90, 3}, {40, 30, 30, 3},  // a zero-width blend steps at its end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    stats->maxFullSpeedFlyAngle = c.fullAngle;
    stats->minSpeedFlyAngle = c.slowAngle;
    body->SetPosition({0, 10, 0});
    body->SetVelocity(Vector3::zero);
    const Vector3 point = Vector3(0, 10, 0) + Quaternion::Euler(0, c.angle, 0) * Vector3(0, 0, 20);
    fly->AccelerateToDesiredSpeedForAngle(point);
    engine::Physics::Simulate(Step());
    EXPECT_NEAR(body->velocity().z, c.speed, 1e-3f);
  }
}

TEST_F(ControllerTest, ClimbNeverPushesDownAndCreditsLiftAtSpeed) {
  const struct {
    const char* label;
    Vector3 velocity, dest;
    // Holding height costs 9.81 of recorded effort, since gravity has to be cancelled; 0 therefore
    // means the bird is left to fall. The credited row comes to 15 - 0.8 x 9.81 = 7.15.
    float recordedY;  // this step's recorded vertical acceleration
  } cases[] = {
      {"level, still: exactly cancels gravity", {0, 0, 0}, {0, 10, 20}, kG},
      {"far below: sinks with gravity, never pushes down", {0, 0, 0}, {0, -50, 20}, 0},
      {"falling fast towards a goal below: brakes at the slow limit", {0, -20, 0}, {0, 0, 20}, 12},
      {"slow and far above: the slow climb rate and limit", {0, 0, 0}, {0, 60, 20}, 12},
      // 10 m/s level at top speed: fast, limit 15; 80 percent of gravity is lift for free.
      {"fast and far above: credit of 0.8 g", {0, 0, 10}, {0, 60, 40}, 15 - 0.8f * kG},
      // No time away: straight up at the limit, and at the point itself the height is held.
      {"straight above, still: the slow climb limit", {0, 0, 0}, {0, 60, 0}, 12},
      {"at the point itself, still: cancels gravity", {0, 0, 0}, {0, 10, 0}, kG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    body->SetPosition({0, 10, 0});
    body->SetVelocity(c.velocity);
    fly->thisFrameTotalAccel = Vector3::zero;
    // The largest float keeps the last argument from limiting anything, so the 12 and 15 in the
    // table are the model's own limits.
    fly->ClimbTowardsAltitude(c.dest.y, c.dest, std::numeric_limits<float>::max());
    EXPECT_NEAR(fly->thisFrameTotalAccel.y, c.recordedY, 1e-3f);
    EXPECT_EQ(animator->writes().back().name, "verticalacceleration");
  }
}

TEST_F(ControllerTest, AClimbObstacleBiasesTheHeightForATenthOfASecond) {
  // Slow and level with the goal: without an obstacle the climb only cancels gravity.
  const Vector3 dest(0, 10, 30);
  fly->hasObstacle = fly->hasDirectObstacle = true;
  fly->currentObstacle = fly->currentDirectObstacle = Hit({0, 12, 8}, {0, 0, -1});  // a wall
  fly->ClimbTowardsAltitude(dest.y, dest, std::numeric_limits<float>::max());
  EXPECT_NEAR(fly->thisFrameTotalAccel.y, 12.0f, 1e-3f) << "climbs over the wall at its limit";
  fly->hasObstacle = fly->hasDirectObstacle = false;
  const struct {
    float after;
    float recordedY;
  } later[] = {{0.05f, 12.0f}, {0.12f, kG}};
  for (const auto& l : later) {
    SCOPED_TRACE(l.after);
    // The wait starts afresh for each row, so the second reading comes about 0.17 s after the wall
    // was last known.
    const float start = engine::Time::timeSinceLevelLoad();
    while (engine::Time::timeSinceLevelLoad() < start + l.after) StepFrame();
    // The frames just stepped may have moved the bird; with it level with the goal again, effort
    // above 9.81 can only come from the held bias.
    body->SetPosition({0, 10, 0});
    body->SetVelocity(Vector3::zero);
    fly->thisFrameTotalAccel = Vector3::zero;
    fly->ClimbTowardsAltitude(dest.y, dest, std::numeric_limits<float>::max());
    EXPECT_NEAR(fly->thisFrameTotalAccel.y, l.recordedY, 1e-3f);
  }
  // An overhang (its surface faces down) is dived under.
  fly->hasObstacle = fly->hasDirectObstacle = true;
  fly->currentObstacle = fly->currentDirectObstacle = Hit({0, 12, 8}, {0, -1, 0});
  fly->thisFrameTotalAccel = Vector3::zero;
  fly->ClimbTowardsAltitude(dest.y, dest, std::numeric_limits<float>::max());
  // Diving means giving up the support against gravity: the bird sinks but is not pushed down.
  EXPECT_NEAR(fly->thisFrameTotalAccel.y, 0.0f, 1e-3f);
}

TEST_F(ControllerTest, CircleWaypoints) {
  const float root3 = std::sqrt(3.0f);
  const struct {
    const char* label;
    Vector3 centre;
    float radius, height;
    // In the tangent row the distance is 20 and the radius 10, so the tangent point sits 60
    // degrees round the circle from the bird's side: x is 10 sin 60 = 5 root3 and z is -20 + 10
    // cos 60 = -15. The height is the centre's plus the extra height, not the bird's.
    Vector3 expected;
  } cases[] = {
      {"inside the circle: 5 m ahead at the circling height", {0, 0, 3}, 10, 2, {0, 2, 5}},
      {"outside: the tangent point, clockwise seen from above", {0, 0, -20}, 10, 2, {5 * root3, 2, -15}},
      {"right over the centre of a circle with no radius", {0, 4, 0}, 0, 1, {0, 5, 5}},
      {"right over the centre of a negative radius", {0, 4, 0}, -3, 1, {0, 5, 5}},
      {"outside a circle with no radius: its centre", {0, 0, -20}, 0, 0, {0, 0, -20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FlyToTarget* t = Target("centre", c.centre);
    t->circleRadius = c.radius;
    t->extraTargetHeight = c.height;
    const Vector3 p = fly->CalculateCircleStartPos(t);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
  }
  // Zero distance and zero radius invite a division of 0 by 0, so the table must also pass without
  // such an error.
  EXPECT_FALSE(LoggedError("NaN"));
  // An attack target circles at its defeated height instead.
  auto* go = MakeObject("prey");
  go->transform()->SetPosition({0, 0, 3});
  auto* prey = go->AddComponent<PetAttackFlyTo>();
  prey->circleRadius = 10;
  prey->extraTargetHeight = 2;
  prey->extraDefeatedCircleHeight = 6;
  // 0 + 6 from the defeated height, where the plain extra height would give 2.
  EXPECT_NEAR(fly->CalculateCircleStartPos(prey).y, 6.0f, 1e-4f);
}

TEST_F(ControllerTest, HoverTranslateAndVerticalTakeOff) {
  const struct {
    const char* label;
    Vector3 goal;
    float maxSpeed;
    // Reaching 10 m/s in one step would take 500 m/s^2, hence the cap of 8. The vertical entry
    // holds 9.81 even for a level goal, because a hovering bird has to carry its weight.
    Vector3 recorded;  // vertical includes the cancelled gravity
  } cases[] = {
      // Level: no vertical speed limit; the horizontal change is capped at the limit.
      {"a level goal", {0, 10, 50}, 10, {0, kG, 8}},
      // 2 m up: the climb is limited to t x maxLowSpeedClimbRate, then at least minLandingSpeed.
      {"a goal above", {0, 12, 0}, 10, {0, 8 + kG, 0}},
      // Near a level goal the speed falls to about minLandingSpeed; the change is still capped.
      {"close to a level goal", {0, 10, 0.01f}, 10, {0, kG, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    body->SetPosition({0, 10, 0});
    body->SetVelocity(Vector3::zero);
    fly->thisFrameTotalAccel = Vector3::zero;
    fly->PhysicsTranslateTo(c.goal, c.maxSpeed);
    EXPECT_NEAR(fly->thisFrameTotalAccel.x, c.recorded.x, 1e-3f);
    EXPECT_NEAR(fly->thisFrameTotalAccel.y, c.recorded.y, 1e-3f);
    EXPECT_NEAR(fly->thisFrameTotalAccel.z, c.recorded.z, 1e-3f);
  }
  // VTOL: the buffed top speed is the limit, and the heading is levelled where it faced.
  body->SetRotation(Quaternion::Euler(-30, 90, 0));
  body->SetVelocity({0, 0, 9.0f});
  fly->thisFrameTotalAccel = Vector3::zero;
  // The goal lies along +z while the bird faces +x with its nose 30 degrees up: it is levelled but
  // not turned, so the push goes sideways to the heading.
  fly->VTOLTowardsPoint({0, 10, 100});
  EXPECT_NEAR(fly->thisFrameTotalAccel.z, 8.0f, 1e-3f) << "(10 - 9) / step, capped at the limit";
  const Vector3 fwd = Forward();
  EXPECT_NEAR(fwd.y, 0.0f, 1e-5f);
  EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);
}

TEST_F(ControllerTest, WobbleIsBoundedFadesNearTheDestinationAndRepeatsFromASeed) {
  stats->WobbleChangeTime = 0.3f;
  stats->MaxWobbleVerticalSpeed = 2.0f;
  stats->MaxWobbleHorizontalSpeed = 40.0f;
  stats->MaxWobbleVertical = 0.5f;
  stats->MaxWobbleHorizontal = 10.0f;
  // The seed alone must decide the path, so the timer and both offsets left by the previous run
  // are cleared too.
  auto run = [&](uint32_t seed) {
    engine::Random::InitState(seed);
    fly->currentWobbleTimer.Clear();
    fly->currentVertWobble = fly->currentTurnWobble = 0.0f;
    std::vector<float> path;
    for (int i = 0; i < 200; ++i) {
      fly->UpdateWobble();
      EXPECT_LE(std::fabs(fly->currentVertWobble), 0.5f);
      EXPECT_LE(std::fabs(fly->currentTurnWobble), 10.0f);
      path.push_back(fly->currentVertWobble);
      path.push_back(fly->currentTurnWobble);
    }
    return path;
  };
  const std::vector<float> first = run(11);
  EXPECT_EQ(run(11), first) << "the same seed, the same wobble";
  EXPECT_NE(run(12), first);
  // A wobble stuck near 0 would pass the bounds above, so the path must also move noticeably.
  float largest = 0.0f;
  for (float v : first) largest = std::max(largest, std::fabs(v));
  EXPECT_GT(largest, 0.1f);

  const struct {
    // The factor rises linearly between the two distances: (3 - 1) / (5 - 1) = 0.5. With equal
    // distances it becomes a step that already gives 1 at the distance itself.
    float minDistance, maxDistance, distance, factor;
  } fades[] = {{1, 5, 10, 1}, {1, 5, 5, 1}, {1, 5, 3, 0.5f}, {1, 5, 0.5f, 0}, {3, 3, 2.9f, 0}, {3, 3, 3, 1}};
  for (const auto& f : fades) {
    stats->MinWobbleReduceDistance = f.minDistance;
    stats->MaxWobbleReduceDistance = f.maxDistance;
    EXPECT_FLOAT_EQ(fly->WobbleFactor(f.distance), f.factor) << f.distance;
  }
  stats->WobbleChangeTime = 0.0f;
  const float held = fly->currentVertWobble;
  fly->UpdateWobble();
  EXPECT_EQ(fly->currentVertWobble, held) << "a change time of 0 turns the wobble off";
}

// The controllers together, as a state would run them, with gravity and a seeded wobble: the
// bird starts still and reaches a point 40 m ahead and 6 m up.
TEST_F(ControllerTest, FlyingTowardsAPointOverFixedStepsGetsThere) {
  engine::Random::InitState(5);
  body->SetUseGravity(true);
  stats->WobbleChangeTime = 0.5f;
  stats->MaxWobbleVerticalSpeed = 1.0f;
  stats->MaxWobbleHorizontalSpeed = 20.0f;
  stats->MaxWobbleVertical = 0.5f;
  stats->MaxWobbleHorizontal = 5.0f;
  // The goal is also 8 m to the right, so turning, speed and climb all have to work together.
  const Vector3 goal(8, 16, 40);
  bool reached = false;
  // Counted in fixed steps of 0.02 s: the loop gives up at 500, which is 10 s, so a bird that does
  // not arrive fails the test instead of hanging it.
  int steps = 0;
  float lowest = 10.0f;
  pilot->work = [&] {
    ++steps;
    // Latched: once the point is reached the controller is no longer called, so a later step
    // cannot undo the result.
    if (!reached) reached = fly->FlyTowardsPoint(goal, 1.5f);
    lowest = std::min(lowest, body->position().y);
  };
  while (!reached && steps < 500) StepFrame();
  EXPECT_TRUE(reached) << "at " << body->position().x << ", " << body->position().y << ", " << body->position().z;
  EXPECT_LT(steps, 400) << "within 8 s";
  EXPECT_GT(lowest, 9.0f) << "it never sank far below its start";
  EXPECT_FALSE(log.Contains(engine::LogType::Warning, "AddAcceleration"));
}

}  // namespace
}  // namespace game::flight_test
