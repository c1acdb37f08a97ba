// Steady flight allocates nothing: each physics step senses obstacles (overlap, forward and
// direct casts among solid walls and trigger volumes), steers with every controller and
// records the effort, and each frame banks and sets the animator.
#include <gtest/gtest.h>

#include "engine/math/random.h"
#include "game/bird/flight/flight_model/flight_test_support.h"
#include "tests/support/allocation_counter.h"

namespace game::flight_test {
namespace {

TEST_F(FlightTest, FlightModelStepsWithSensingAllocateNothingOnceWarm) {
  engine::Random::InitState(3);
  MakeBird({0, 10, 0}, true);
  stats->WobbleChangeTime = 0.4f;
  stats->MaxWobbleVerticalSpeed = 1.0f;
  stats->MaxWobbleHorizontalSpeed = 20.0f;
  stats->MaxWobbleVertical = 0.5f;
  stats->MaxWobbleHorizontal = 5.0f;
  // A ring of pillars and volumes round a goal that moves between the two; the bird flies
  // direct at it while the pilot adds every other controller.
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.785f;
    Wall("pillar", {std::sin(a) * 12, 10, std::cos(a) * 12}, {1, 8, 1});
    engine::BoxCollider* v = Wall("volume", {std::sin(a) * 6, 10, std::cos(a) * 6}, {2, 2, 2}, 10);
    v->SetIsTrigger(true);
  }
  FlyToTarget* goal = Target("goal", {0, 10, 20});
  goal->reachTolerance = 0.0f;     // never reached: the flight goes on
  fly->nextManeuverTarget = goal;  // taken over by the state on entry
  Enter(States::FlyDirect);
  int step = 0;
  pilot->work = [&] {
    ++step;
    const float a = static_cast<float>(step) * 0.01f;
    goal->transform()->SetPosition({std::sin(a) * 9, 10 + std::sin(a * 3), std::cos(a) * 9});
    const engine::Vector3 p = goal->transform()->position();
    if (step % 3 == 0) {
      fly->FlyTowardsPoint(p, 1.0f);
    } else if (step % 3 == 1) {
      fly->TurnTowardsPoint(p);
      fly->AccelToSpeedPercent(0.8f);
      fly->ClimbTowardsAltitude(p.y, p, 400.0f);
    } else {
      fly->CalculateCircleStartPos(goal);
      fly->AccelerateToDesiredSpeedForAngle(p);
      fly->ClimbTowardsAltitude(p.y, p, 2.0f, 400.0f, true);
      fly->isDirectObstacleCloser(p);
    }
  };
  // Warm: the animator's record of writes has held every parameter name in each of its slots.
  StepFrames(600);
  ASSERT_GT(step, 300);
  const int before = step;
  bool sensed = false;
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 600; ++f) {
    StepFrame();
    sensed = sensed || fly->hasObstacle || fly->hasDirectObstacle;
  }
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_GT(step - before, 300);
  EXPECT_TRUE(sensed) << "the flight met obstacles on the way";
  EXPECT_FALSE(log.Contains(engine::LogType::Warning, "AddAcceleration"));
}

}  // namespace
}  // namespace game::flight_test
