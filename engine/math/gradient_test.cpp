/*
 * Pins down how a gradient answers Evaluate with no keys, in blend mode, in fixed mode and after
 * its keys are replaced. Expected colours sit in small tables of time and result, which loops pass
 * to ExpectColor. Colour and alpha tracks get different key times, so a mix-up between them would
 * show.
 */
#include "engine/math/gradient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

void ExpectColor(Color actual, Color expected, float time) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << "r at " << time;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << "g at " << time;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << "b at " << time;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << "a at " << time;
}

struct Case {
  float time;
  Color expected;
};

TEST(Gradient, DefaultIsOpaqueWhite) {
  Gradient g;
  for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) ExpectColor(g.Evaluate(t), Color::white, t);
  g.SetKeys({}, {});
  ExpectColor(g.Evaluate(0.3f), Color::white, 0.3f);
}

TEST(Gradient, BlendInterpolatesColourAndAlphaSeparately) {
  Gradient g;
  g.SetKeys({GradientColorKey(Color::blue, 1), GradientColorKey(Color::red, 0)},  // given out of order
            {GradientAlphaKey(1, 0.5f), GradientAlphaKey(0, 1)});
  // At 0.75 the colour is three quarters of the way from red to blue, while alpha is halfway
  // between its keys at 0.5 and 1. Times outside the keys take the nearest end key.
  const Case cases[] = {
      {0, {1, 0, 0, 1}},          {0.25f, {0.75f, 0, 0.25f, 1}},
      {0.5f, {0.5f, 0, 0.5f, 1}}, {0.75f, {0.25f, 0, 0.75f, 0.5f}},
      {1, {0, 0, 1, 0}},          {-5, {1, 0, 0, 1}},
      {5, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) ExpectColor(g.Evaluate(c.time), c.expected, c.time);
  EXPECT_EQ(g.colorKeys().front().time, 0);
  // NaN must give the first key's colour; the 0 is just a label for the failure message.
  ExpectColor(g.Evaluate(std::nanf("")), Color::red, 0);
}

TEST(Gradient, FixedHoldsEachKeyUpToIt) {
  Gradient g;
  g.mode = GradientMode::Fixed;
  g.SetKeys(
      {GradientColorKey(Color::red, 0.2f), GradientColorKey(Color::green, 0.6f), GradientColorKey(Color::blue, 1)},
      {GradientAlphaKey(0.5f, 0.5f), GradientAlphaKey(1, 1)});
  // A key's own time still belongs to it: 0.2 is red, 0.3 already green. At 0.6 alpha has passed
  // its 0.5 key and reads 1.
  const Case cases[] = {
      {0.1f, {1, 0, 0, 0.5f}}, {0.2f, {1, 0, 0, 0.5f}}, {0.3f, {0, 1, 0, 0.5f}},
      {0.6f, {0, 1, 0, 1}},    {0.61f, {0, 0, 1, 1}},   {1, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) ExpectColor(g.Evaluate(c.time), c.expected, c.time);
}

// Assigning into held arrays sorts like SetKeys when the keys come out of order.
TEST(Gradient, AssignedKeysAreSortedAndReplaceTheOldOnes) {
  Gradient g;
  g.SetKeys(
      {GradientColorKey(Color::green, 0), GradientColorKey(Color::green, 0.5f), GradientColorKey(Color::green, 1)}, {});
  const GradientColorKey colours[] = {GradientColorKey(Color::blue, 1), GradientColorKey(Color::red, 0)};
  const GradientAlphaKey alphas[] = {GradientAlphaKey(0, 1), GradientAlphaKey(1, 0.5f)};
  g.AssignKeys(colours, alphas);
  // Three keys were held before, so a size of 2 shows none were left over.
  ASSERT_EQ(g.colorKeys().size(), 2u);
  EXPECT_EQ(g.colorKeys().front().time, 0);
  EXPECT_EQ(g.alphaKeys().front().time, 0.5f);
  ExpectColor(g.Evaluate(0.75f), {0.25f, 0, 0.75f, 0.5f}, 0.75f);
}

}  // namespace
}  // namespace engine
