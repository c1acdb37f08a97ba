// The whip rope: how many points a length gets, where its ends lie, how far the middle
// swings (the square of the amplitude), the scale tween and the settings it refuses.
#include "game/presentation/effects/whip_rope.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/render/line_renderer.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

class WhipRopeTest : public aerie::testing::WorldTest {
 protected:
  WhipRope* MakeRope() {
    auto* go = MakeObject("rope");
    line = go->AddComponent<engine::LineRenderer>();
    return go->AddComponent<WhipRope>();
  }
  // Distance of p from the straight line through a and b.
  static float OffLine(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 dir = (b - a).normalized();
    const Vector3 d = p - a;
    return (d - dir * Vector3::Dot(d, dir)).magnitude();
  }
  engine::LineRenderer* line = nullptr;
};

TEST_F(WhipRopeTest, PointCountFollowsLengthUpToTheMaximum) {
  struct Case {
    float length;
    float pointsPerUnit;
    int maxPointCount;
    int points;
    bool logged;
  };
  const Case cases[] = {
      {0.0f, 2, 100, 1, false},     // both ends together
      {0.4f, 2, 100, 1, false},     // shorter than one spacing
      {0.5f, 2, 100, 2, false},     // exactly one spacing
      {10.0f, 2, 100, 21, false},   //
      {49.5f, 2, 100, 100, false},  // just fills the maximum
      {60.0f, 2, 100, 100, false},  // longer: points spread out
      {10.0f, 0, 100, 1, true},     // no spacing
      {10.0f, -1, 100, 1, true},    //
      {10.0f, 2, 0, 1, true},       // no points allowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " units at " << c.pointsPerUnit << "/unit, max " << c.maxPointCount);
    log.Clear();
    WhipRope* rope = MakeRope();
    rope->_pointsPerUnit = c.pointsPerUnit;
    rope->_maxPointCount = c.maxPointCount;
    const Vector3 start(1, 2, 3);
    const Vector3 end = start + Vector3(c.length * 0.6f, 0, c.length * 0.8f);
    rope->SetEndPoints(start, end);
    rope->DoUpdate();
    EXPECT_EQ(rope->pointCount(), c.points);
    ASSERT_EQ(line->positionCount(), c.points);
    EXPECT_EQ(line->GetPosition(0), start);
    if (c.points > 1) {
      // The default curve is 0 at the end: the last point is the target itself.
      EXPECT_LT(Vector3::Distance(line->GetPosition(c.points - 1), end), 1e-4f);
    }
    EXPECT_EQ(LoggedError("must be above 0"), c.logged);
  }
}

TEST_F(WhipRopeTest, MiddleSwingsByTheSquareOfTheAmplitudeAndVerticalRopesStayStraight) {
  StepFrames(3);  // a level time with noise away from the lattice
  const Vector3 start(0, 1, 0);
  const Vector3 end(0, 1, 8);
  float swing[2] = {};
  const float amplitudes[2] = {1.0f, 2.0f};
  for (int k = 0; k < 2; ++k) {
    WhipRope* rope = MakeRope();
    rope->_noiseAmplitude = amplitudes[k];
    rope->SetEndPoints(start, end);
    rope->DoUpdate();
    ASSERT_EQ(rope->pointCount(), 17);
    for (int i = 0; i < 17; ++i) swing[k] += OffLine(line->GetPosition(i), start, end);
    EXPECT_LT(OffLine(line->GetPosition(16), start, end), 1e-4f);
  }
  ASSERT_GT(swing[0], 1e-3f);
  EXPECT_NEAR(swing[1] / swing[0], 4.0f, 1e-3f);

  WhipRope* upright = MakeRope();
  upright->SetEndPoints(start, start + Vector3(0, 8, 0));
  upright->DoUpdate();
  for (int i = 0; i < upright->pointCount(); ++i)
    EXPECT_LT(OffLine(line->GetPosition(i), start, start + Vector3(0, 8, 0)), 1e-5f);
}

TEST_F(WhipRopeTest, ScaleTweensLinearlyAndLandsOnItsTarget) {
  WhipRope* rope = MakeRope();
  rope->SetEndPoints(Vector3(0, 0, 0), Vector3(0, 0, 4));
  rope->SetNoiseAmplitudeScale(2.5f, 0.15f);
  EXPECT_FLOAT_EQ(rope->noiseAmplitudeScale(), 1.0f);
  float last = 1.0f;
  for (int i = 0; i < 30; ++i) {
    StepFrame();
    rope->DoUpdate();
    EXPECT_GE(rope->noiseAmplitudeScale(), last);
    EXPECT_LE(rope->noiseAmplitudeScale(), 2.5f + 1e-4f);
    last = rope->noiseAmplitudeScale();
  }
  EXPECT_FLOAT_EQ(rope->noiseAmplitudeScale(), 2.5f);
  EXPECT_EQ(rope->_noiseAmplitudeTargetTime, -1.0f);

  rope->SetNoiseAmplitudeScale(0.0f, 10.0f);
  StepFrame();
  rope->DoUpdate();
  rope->SetNoiseAmplitudeScale(0.7f, 0.0f);  // at once: the running tween ends
  StepFrame();
  rope->DoUpdate();
  EXPECT_FLOAT_EQ(rope->noiseAmplitudeScale(), 0.7f);
  rope->ResetNoiseAmplitudeScale();
  EXPECT_FLOAT_EQ(rope->noiseAmplitudeScale(), 1.0f);
}

}  // namespace
}  // namespace game
