/*
 * Checks colour arithmetic, HSV conversion and the byte colour against known values. Most float
 * results go through one helper that compares channel by channel, while byte colours must match
 * exactly.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

#include "engine/math/color32.h"

namespace engine {
namespace {

// Each channel has its own check, so a failure shows which one is off, alpha included.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(Color, ConstantsArithmeticAndLerp) {
  EXPECT_EQ(Color(1, 0, 0), Color::red);  // alpha defaults to 1
  EXPECT_EQ(Color().a, 0);
  EXPECT_EQ(Color::clear, Color(0, 0, 0, 0));
  ExpectColor(Color::yellow, {1, 0.921568632f, 0.0156862754f, 1});
  ExpectColor(Color::white * Color(0.5f, 0.25f, 1, 0.5f), {0.5f, 0.25f, 1, 0.5f});
  // Alpha is added like any other channel, and nothing clamps it to 1.
  ExpectColor(Color::red + Color::blue, {1, 0, 1, 2});
  ExpectColor(Color::white * 0.5f, {0.5f, 0.5f, 0.5f, 0.5f});
  ExpectColor(Color::Lerp(Color::black, Color::white, 0.25f), {0.25f, 0.25f, 0.25f, 1});
  ExpectColor(Color::Lerp(Color::black, Color::white, 3), Color::white);
  // Both ends are opaque, so alpha stays 1 however far t overshoots.
  ExpectColor(Color::LerpUnclamped(Color::black, Color::white, 2), {2, 2, 2, 1});
  EXPECT_NEAR(Color(1, 1, 1).grayscale(), 1, 1e-5f);
  EXPECT_NEAR(Color(0, 1, 0).grayscale(), 0.587f, 1e-6f);
  EXPECT_EQ(Color(0.2f, 0.9f, 0.4f).maxColorComponent(), 0.9f);
  ExpectColor(Color(0.5f, 0.5f, 0.5f, 0.3f).linear(), {0.214041f, 0.214041f, 0.214041f, 0.3f});
  ExpectColor(Color(0.214041f, 0, 1, 0.3f).gamma(), {0.5f, 0, 1, 0.3f});
}

TEST(Color, HsvConversions) {
  struct Case {
    float h, s, v;
    Color rgb;
  };
  // Each row is tested in both directions. For the row with hue 0.25, the sector is 1.5, so f =
  // 0.5, p = 0.4 and q = 0.8 * 0.75 = 0.6, which gives (q, v, p) = (0.6, 0.8, 0.4).
  const Case cases[] = {
      {0, 1, 1, Color::red},
      {1.0f / 3, 1, 1, Color::green},
      {2.0f / 3, 1, 1, Color::blue},
      {1.0f / 6, 1, 1, {1, 1, 0}},
      {0.5f, 1, 1, Color::cyan},
      {5.0f / 6, 1, 1, Color::magenta},
      {0, 0, 0.5f, {0.5f, 0.5f, 0.5f}},
      {0.25f, 0.5f, 0.8f, {0.6f, 0.8f, 0.4f}},
      {0, 0, 0, Color::black},
  };
  for (const auto& c : cases) {
    ExpectColor(Color::HSVToRGB(c.h, c.s, c.v), c.rgb);
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(v, c.v, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    // A colour without saturation has no hue to bring back.
    if (c.s > 0) {
      EXPECT_NEAR(h, c.h, 1e-5f);
    }
  }
  ExpectColor(Color::HSVToRGB(1.0f, 1, 1), Color::red);  // hue wraps
  // Here p = t = 2 * 0.5 = 1, and only the red channel at 2 depends on the hdr flag.
  ExpectColor(Color::HSVToRGB(0, 0.5f, 2, true), {2, 1, 1, 1});
  ExpectColor(Color::HSVToRGB(0, 0.5f, 2, false), {1, 1, 1, 1});
}

TEST(Color32, ConvertsWithClampingAndEvenRounding) {
  EXPECT_EQ(Color32(Color(1, 0.5f, 0, 1)), Color32(255, 128, 0, 255));  // 127.5 rounds to even 128
  // The last two channels land on ties: 0.5 goes down to 0 and 1.5 goes up to 2.
  EXPECT_EQ(Color32(Color(2, -1, 0.5f / 255.0f, 1.5f / 255.0f)), Color32(255, 0, 0, 2));
  Color back = Color32(51, 102, 204, 255);
  EXPECT_NEAR(back.r, 0.2f, 1e-6f);
  EXPECT_NEAR(back.b, 0.8f, 1e-6f);
  EXPECT_EQ(back.a, 1);
  // Interpolation truncates, so 127.5 becomes 127 here, while converting from a float colour
  // rounds it to 128.
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 100, 10), 0.5f), Color32(127, 127, 50, 5));
  // The raw result of 400 is pinned to 255 instead of wrapping round.
  EXPECT_EQ(Color32::LerpUnclamped(Color32(0, 0, 0, 0), Color32(200, 0, 0, 0), 2), Color32(255, 0, 0, 0));
}

}  // namespace
}  // namespace engine
