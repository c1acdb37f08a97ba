/*
 * Checks the scalar helpers against tables of hand-checkable inputs and results, with attention to
 * range ends, ties, wrapping and non-finite values. Exact comparisons are used for integers and
 * rounding, near or float-equal ones for computed fractions. The damping tests carry value and
 * velocity through successive calls as a caller would. Noise is tested by its properties, such as
 * bounds, continuity and period, so its test does not fix particular values away from lattice
 * points.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace engine {
namespace {

// a and b are the function's two arguments in order.
struct Case3 {
  float a, b, expected;
};

TEST(Mathf, DeltaAngleTakesTheShortestWayRound) {
  // The three cases expecting 180 hold the closed end of the range: half a turn is reported as
  // +180, even towards -180. One degree further, 0 to 181, flips to -179.
  const Case3 cases[] = {
      {10, 350, -20}, {350, 10, 20},  {0, 180, 180}, {0, -180, 180}, {0, 540, 180},
      {1080, 90, 90}, {-90, 90, 180}, {45, 44, -1},  {0, 181, -179}, {720, -720, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
}

TEST(Mathf, RepeatAndPingPongWrapIntoTheirRange) {
  // An exact multiple wraps to 0, not to the length, as 3 with length 3 and 7.5 with length 2.5
  // show.
  const Case3 repeat[] = {{-1, 3, 2}, {7.5f, 2.5f, 0}, {3, 3, 0}, {4, 3, 1}, {-0.25f, 1, 0.75f}, {370, 360, 10}};
  for (const auto& c : repeat) EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << "Repeat " << c.a;
  // 7 with length 3 wraps to 1 in a period of 6, still on the way up; 3 with length 2 is on the
  // way back down.
  const Case3 pingPong[] = {{3, 2, 1}, {5, 2, 1}, {-1, 2, 1}, {2, 2, 2}, {4, 2, 0}, {0.5f, 2, 0.5f}, {7, 3, 1}};
  for (const auto& c : pingPong) EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f) << "PingPong " << c.a;
}

TEST(Mathf, InterpolationClampsWhereTheEngineDoes) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 2), 4);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 2), 6);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  // The reversed range is valid: (25 - 20) / (10 - 20) is -0.5, which clamps to 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(20, 10, 25), 0);  // clamped
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 10, 10), 0);  // empty range
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 1.5f), 10);
  // Lerping angles goes through 0, not back round through 180.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
  // The difference is -20, so halfway is 10 - 10 = 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-3), 0);
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
}

TEST(Mathf, OverloadsPickFloatOrIntegerWithoutAmbiguity) {
  // A float with integer literals uses the float version (no truncation).
  EXPECT_FLOAT_EQ(Mathf::Clamp(0.25f, 0, 1), 0.25f);
  // Mixed arguments cannot deduce a single integer type for the template, which leaves the float
  // overload to convert the literal.
  EXPECT_FLOAT_EQ(Mathf::Min(0.5f, 1), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::Max(2, 2.5f), 2.5f);
  static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
  static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
  EXPECT_EQ(Mathf::Min(3, -4), -4);
  EXPECT_EQ(Mathf::Abs(-7), 7);
  EXPECT_FLOAT_EQ(Mathf::Abs(-7.5f), 7.5f);
  EXPECT_FLOAT_EQ(Mathf::Max({1, 5.5f, -2}), 5.5f);
  EXPECT_FLOAT_EQ(Mathf::Min({1, 5.5f, -2}), -2);
  // An empty list must give 0 rather than read a first element.
  EXPECT_FLOAT_EQ(Mathf::Max({}), 0);
}

TEST(Mathf, MoveTowardsStopsAtTheTarget) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  // The last case has a negative step, which moves away from the target.
  const Case cases[] = {
      {0, 10, 3, 3}, {10, 0, 3, 7}, {0, 2, 3, 2}, {5, 5, 1, 5}, {0, 10, -1, -1},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
  // Steps that stop short are not wrapped back: 0 towards 270 goes the short way and gives -45.
  // Steps that arrive return the target as given.
  const Case angles[] = {
      {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 270, 45, -45}, {0, 180, 200, 180},
  };
  for (const auto& c : angles)
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected) << c.current;
}

TEST(Mathf, SmoothDampFollowsTheCriticallyDampedSpring) {
  struct Step {
    float value, velocity;
  };
  // Steps of 0.02 s from 0 towards 10, smooth time 0.3 s.
  const Step unlimited[] = {{0.079571f, 7.780729f},
                            {0.294723f, 13.621441f},
                            {0.610415f, 17.884925f},
                            {0.998233f, 20.873662f},
                            {1.435289f, 22.83923f}};
  // Both variables feed the next call, so an error in the returned velocity would show in later
  // values too.
  float value = 0, velocity = 0;
  for (const auto& s : unlimited) {
    value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(value, s.value, 1e-4f);
    EXPECT_NEAR(velocity, s.velocity, 1e-3f);
  }
  // The same with the speed limited to 5 units a second.
  const Step limited[] = {{0.011936f, 1.167109f}, {0.044303f, 2.052503f}, {0.092172f, 2.724181f}};
  // Starts from rest again. The limit cuts the distance seen from 10 to 5 * 0.3 = 1.5, so the
  // first step is 0.15 of the unlimited one: 7.780729 * 0.15 = 1.167109.
  value = 0, velocity = 0;
  for (const auto& s : limited) {
    value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, 5, 0.02f);
    EXPECT_NEAR(value, s.value, 1e-4f);
    EXPECT_NEAR(velocity, s.velocity, 1e-3f);
  }
}

TEST(Mathf, SmoothDampNeverOvershootsAndIgnoresZeroTime) {
  float velocity = 3;
  // With this velocity the formula alone would reach about 10.145 in 0.1 s, so the result has to
  // be snapped to 10 and the velocity cleared.
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(9.99f, 10, velocity, 0.3f, Mathf::Infinity, 0.1f), 10);
  EXPECT_FLOAT_EQ(velocity, 0);

  // With no time passed nothing moves, and the velocity must not turn into NaN
  // (the plain formula divides by the delta time when already at the target).
  velocity = 0;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(10, 10, velocity, 0.3f, Mathf::Infinity, 0), 10);
  EXPECT_FLOAT_EQ(velocity, 0);
  // Away from the target the pending velocity must survive a zero step, so that motion resumes
  // afterwards.
  velocity = 2;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(4, 10, velocity, 0.3f, Mathf::Infinity, 0), 4);
  EXPECT_FLOAT_EQ(velocity, 2);

  // Angles damp the short way round: from 350 towards 10 the value rises past 360.
  velocity = 0;
  float angle = Mathf::SmoothDampAngle(350, 10, velocity, 0.3f, Mathf::Infinity, 0.02f);
  EXPECT_GT(angle, 350);
  EXPECT_GT(velocity, 0);
}

TEST(Mathf, RoundingIsToTheEvenNeighbour) {
  struct Case {
    float in;
    float out;
  };
  // 2.4999998 and 2.5000002 are the floats next to 2.5, so the tie rule must not catch them.
  // 16777216 is 2^24, where floats hold no fractions.
  const Case cases[] = {{0.5f, 0},       {1.5f, 2},   {2.5f, 2},   {3.5f, 4},
                        {-0.5f, -0},     {-1.5f, -2}, {-2.5f, -2}, {2.4999998f, 2},
                        {2.5000002f, 3}, {-2.6f, -3}, {7, 7},      {16777216.0f, 16777216.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
  }
  // Needs signbit because 0 and -0 compare equal, which also means the table cannot check the
  // sign.
  EXPECT_TRUE(std::signbit(Mathf::Round(-0.3f)));
  // Out of range and NaN do not wrap around or crash.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::RoundToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), std::numeric_limits<int>::min());
  // Floor goes down and ceiling up for negatives, where a plain cast would give 0 for both.
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  // At a million the tolerance is about 1, so half a unit counts as equal; the same rule rejects
  // 1e-5 next to 1.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
  // Next to zero the relative part vanishes, and the small absolute floor accepts one denormal but
  // not 1e-6.
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
  EXPECT_FALSE(Mathf::Approximately(0.0f, Mathf::Infinity));
}

TEST(Mathf, SignAndPowersOfTwo) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  struct Case {
    int in, next, closest;
    bool isPower;
  };
  // 6 lies midway between 4 and 8 and goes up, while 5 goes down. Zero and negatives give 0 and
  // are not powers.
  const Case cases[] = {{0, 0, 0, false}, {1, 1, 1, true},    {5, 8, 4, false}, {6, 8, 8, false},
                        {7, 8, 8, false}, {64, 64, 64, true}, {-4, 0, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower) << c.in;
  }
}

TEST(Mathf, GammaConversionsRoundTrip) {
  // 0.002 goes through the straight segment in both directions; the larger values use the power
  // curve.
  for (float v : {0.0f, 0.002f, 0.2f, 0.5f, 0.9f}) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(Mathf::LinearToGammaSpace(v)), v, 1e-5f) << v;
  }
  EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
}

TEST(Mathf, PerlinNoiseIsSmoothBoundedAndRepeatable) {
  // Lattice points sit at the middle of the range.
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, -7), 0.5f);
  // Starting at the opposite ends of the range lets the first sample replace both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      // The grid runs from negative to positive on both axes and crosses many cell borders, where
      // a wrong corner or wrap would break continuity.
      float x = i * 0.173f - 10, y = j * 0.219f - 20;
      float n = Mathf::PerlinNoise(x, y);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
      // Continuous: a tiny step changes the value only a little.
      ASSERT_NEAR(Mathf::PerlinNoise(x + 0.001f, y), n, 0.01f);
    }
  }
  // It is noise, not a constant: the values spread over much of the range.
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
  EXPECT_EQ(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3f, 2.7f));
  // Swapping the coordinates must matter, or the pattern would mirror along the diagonal.
  EXPECT_NE(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(2.7f, 1.3f));
  // The pattern repeats every 256 units; huge and non-finite inputs stay in range.
  EXPECT_NEAR(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(257.3f, 2.7f), 1e-4f);
  for (float big : {1e9f, -1e9f, Mathf::Infinity, std::nanf("")}) {
    float n = Mathf::PerlinNoise(big, 0.5f);
    // Written as two comparisons so that a NaN result fails.
    EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << big;
  }
}

}  // namespace
}  // namespace engine
