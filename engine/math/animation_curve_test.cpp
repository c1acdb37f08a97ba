#include "engine/math/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, HermiteSegmentsBetweenKeys) {
  struct Case {
    float time, expected;
  };
  AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 10);
  for (Case c : {Case{0, 0}, Case{0.25f, 2.5f}, Case{0.5f, 5}, Case{1, 10}}) {
    EXPECT_NEAR(linear.Evaluate(c.time), c.expected, 1e-5f) << c.time;
  }
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  for (Case c : {Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{0.75f, 0.84375f}}) {
    EXPECT_NEAR(ease.Evaluate(c.time), c.expected, 1e-5f) << c.time;
  }
  // Tangents are slopes per unit of time, scaled by the segment's length.
  AnimationCurve sloped({Keyframe(0, 0, 0, 2), Keyframe(2, 1, 0, 0)});
  EXPECT_NEAR(sloped.Evaluate(1), 1.0f, 1e-5f);
  EXPECT_NEAR(AnimationCurve::Constant(0, 3, 7).Evaluate(1.5f), 7, 0);

  // Three keys: each time falls into its own segment.
  AnimationCurve hill({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)});
  EXPECT_NEAR(hill.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(hill.Evaluate(1), 1, 0);
  EXPECT_NEAR(hill.Evaluate(1.5f), 0.5f, 1e-5f);
}

TEST(AnimationCurve, WeightedKeysBendTheSegment) {
  // Weights of one third on both sides are exactly the Hermite curve.
  AnimationCurve plain({Keyframe(0, 0, 0, 1.5f), Keyframe(2, 3, -1, 0)});
  AnimationCurve thirds({Keyframe(0, 0, 0, 1.5f, 1.0f / 3, 1.0f / 3), Keyframe(2, 3, -1, 0, 1.0f / 3, 1.0f / 3)});
  for (float t = 0; t <= 2; t += 0.125f) EXPECT_NEAR(thirds.Evaluate(t), plain.Evaluate(t), 1e-4f) << t;

  // Full weights on flat tangents hold the ends longer than the Hermite ease.
  AnimationCurve heavy({Keyframe(0, 0, 0, 0, 1, 1), Keyframe(1, 1, 0, 0, 1, 1)});
  EXPECT_NEAR(heavy.Evaluate(0.25f), 0.0297246f, 1e-4f);
  EXPECT_NEAR(heavy.Evaluate(0.1f), 0.0037617f, 1e-4f);
  EXPECT_NEAR(heavy.Evaluate(0.5f), 0.5f, 1e-4f);
  EXPECT_NEAR(heavy.Evaluate(0.75f), 1 - 0.0297246f, 1e-4f);

  // Only the weighted side counts: an out weight on a key whose mode is In is ignored.
  Keyframe inOnly(0, 0, 0, 0, 1, 1);
  inOnly.weightedMode = WeightedMode::In;
  AnimationCurve ignored({inOnly, Keyframe(1, 1)});
  EXPECT_NEAR(ignored.Evaluate(0.25f), 0.15625f, 1e-4f);
  // Weights outside [0, 1] are clamped rather than folding time back.
  AnimationCurve wild({Keyframe(0, 0, 0, 0, 5, 5), Keyframe(1, 1, 0, 0, -3, 7)});
  float previous = -1;
  for (float t = 0; t <= 1; t += 0.05f) {
    float v = wild.Evaluate(t);
    EXPECT_FALSE(std::isnan(v));
    EXPECT_GE(v, previous - 1e-5f) << t;
    previous = v;
  }
}

TEST(AnimationCurve, InfiniteTangentsMakeSteps) {
  AnimationCurve stepped({Keyframe(0, 1, 0, kInf), Keyframe(1, 5, 0, 0), Keyframe(2, 9, kInf, 0)});
  EXPECT_EQ(stepped.Evaluate(0.5f), 1);
  EXPECT_EQ(stepped.Evaluate(0.999f), 1);
  EXPECT_EQ(stepped.Evaluate(1), 5);
  EXPECT_EQ(stepped.Evaluate(1.5f), 5);
  EXPECT_EQ(stepped.Evaluate(2), 9);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
  struct Case {
    WrapMode pre, post;
    float time, expected;
  };
  const Case cases[] = {
      {WrapMode::Clamp, WrapMode::Clamp, 1.25f, 10},      {WrapMode::Clamp, WrapMode::Clamp, -3, 0},
      {WrapMode::Clamp, WrapMode::Loop, 1.25f, 2.5f},     {WrapMode::Clamp, WrapMode::Loop, 3.5f, 5},
      {WrapMode::Clamp, WrapMode::PingPong, 1.25f, 7.5f}, {WrapMode::Clamp, WrapMode::PingPong, 2.25f, 2.5f},
      {WrapMode::Loop, WrapMode::Clamp, -0.25f, 7.5f},    {WrapMode::PingPong, WrapMode::Clamp, -0.25f, 2.5f},
      {WrapMode::ClampForever, WrapMode::Once, -1, 0},    {WrapMode::Default, WrapMode::ClampForever, 9, 10},
      {WrapMode::Loop, WrapMode::Loop, 0.5f, 5},
  };
  for (const auto& c : cases) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 10);
    curve.preWrapMode = c.pre;
    curve.postWrapMode = c.post;
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-4f) << c.time;
  }
  // Loops of a curve that does not start at zero.
  AnimationCurve shifted = AnimationCurve::Linear(2, 0, 4, 10);
  shifted.postWrapMode = WrapMode::Loop;
  EXPECT_NEAR(shifted.Evaluate(5), 5, 1e-4f);
}

TEST(AnimationCurve, DegenerateCurvesAndInputs) {
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
  EXPECT_EQ(AnimationCurve({Keyframe(5, 2)}).Evaluate(-100), 2);
  // All keys at one time: a step there, even when looping (no division by zero).
  AnimationCurve same({Keyframe(1, 3), Keyframe(1, 4)});
  same.postWrapMode = WrapMode::Loop;
  same.preWrapMode = WrapMode::PingPong;
  EXPECT_EQ(same.Evaluate(0), 3);
  EXPECT_EQ(same.Evaluate(2), 4);
  EXPECT_EQ(AnimationCurve::Linear(1, 0, 1, 5).Evaluate(0), 5);
  EXPECT_EQ(AnimationCurve::Linear(0, 0, 1, 10).Evaluate(std::nanf("")), 0);
  // Keys given out of order are sorted.
  AnimationCurve unsorted({Keyframe(1, 10, 10, 10), Keyframe(0, 0, 10, 10)});
  EXPECT_EQ(unsorted[0].time, 0);
  EXPECT_NEAR(unsorted.Evaluate(0.5f), 5, 1e-5f);
}

TEST(AnimationCurve, EditingKeys) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 20);
  // A key added on the curve takes its slope: the shape does not change.
  EXPECT_EQ(curve.AddKey(1, 10), 1);
  EXPECT_NEAR(curve[1].inTangent, 10, 1e-2f);
  EXPECT_NEAR(curve.Evaluate(0.5f), 5, 1e-3f);
  EXPECT_NEAR(curve.Evaluate(1.5f), 15, 1e-3f);
  EXPECT_EQ(curve.AddKey(1, 99), -1);  // a key is already there
  EXPECT_EQ(curve.AddKey(Keyframe(-1, 4)), 0);
  EXPECT_EQ(curve.length(), 4);
  EXPECT_EQ(curve[0].inTangent, 0);

  // Moving a key re-sorts it.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 3);
  EXPECT_EQ(curve[3].time, 3);
  EXPECT_EQ(curve[0].time, 0);
  EXPECT_EQ(curve.MoveKey(0, Keyframe(1, 0)), -1);  // collides with the key at 1
  EXPECT_EQ(curve.length(), 4);
  EXPECT_TRUE(curve.RemoveKey(3));
  EXPECT_EQ(curve.length(), 3);

  LogCapture capture;
  EXPECT_FALSE(curve.RemoveKey(3));
  EXPECT_EQ(curve.MoveKey(-1, Keyframe(9, 9)), -1);
  EXPECT_TRUE(capture.Contains(LogType::Error, "RemoveKey: key index 3 is out of range"));
  EXPECT_TRUE(capture.Contains(LogType::Error, "MoveKey: key index -1 is out of range"));
  EXPECT_EQ(curve.length(), 3);
}

}  // namespace
}  // namespace engine
