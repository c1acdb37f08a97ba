/*
 * Pins down which texts TryParseDouble accepts and the exact double it produces for each. Accepted
 * and rejected texts run through tables, while negative zero, summation order and slices have
 * tests of their own. Results are compared with EXPECT_EQ and no tolerance, so a change in the
 * order of arithmetic can fail a test even when the text is still accepted.
 */
#include "game/core/native_text/native_array_string_extensions.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace game {
namespace {

using NativeArrayStringExtensions::TryParseDouble;

TEST(TryParseDouble, AcceptedTexts) {
  struct Case {
    std::u16string text;
    double expected;
  } cases[] = {
      {u" -1.5e2 ", -150.0},
      {u"12", 12.0},
      {u"+7", 7.0},
      {u"1e+5", 100000.0},
      {u"1E-2", 1.0 * std::pow(10.0, -2.0)},
      {u"2.5E3", 2500.0},
      {u".5", 0.5},
      {u"1.", 1.0},
      {u"1.e2", 100.0},
      {u".", 0.0},
      {u"", 0.0},
      {u"\t\r\n ", 0.0},
      {u"0e400", 0.0},
      {std::u16string(400, u'0'), 0.0},  // zeros never turn into 0 x inf
      {u"1" + std::u16string(400, u'0'), INFINITY},
      {u"1e400", INFINITY},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // No case expects -99, so the cases that expect 0.0 also prove that the output was written.
    double value = -99;
    ASSERT_TRUE(TryParseDouble(c.text, value));
    EXPECT_EQ(value, c.expected);
  }
}

TEST(TryParseDouble, RejectedTexts) {
  for (std::u16string text : {u"e5", u"1e", u"1.2.3", u"1e5.0", u"1e+", u"1e-", u"1e5e2", u"--1", u"+-1", u"1-2", u"1+",
                              u"1 2", u"abc", u"0x10", u".e5", u"1e+-5", u"\u0661"}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    double value = -99;
    EXPECT_FALSE(TryParseDouble(text, value));
  }
}

TEST(TryParseDouble, LoneMinusIsNegativeZero) {
  double value = 1;
  ASSERT_TRUE(TryParseDouble(u"-", value));
  EXPECT_EQ(value, 0.0);
  // -0.0 compares equal to 0.0, so only the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(value));
  ASSERT_TRUE(TryParseDouble(u"-0", value));
  EXPECT_TRUE(std::signbit(value));
}

// The conversion sums digit by digit instead of rounding correctly; stories depend on
// reading exactly these values.
TEST(TryParseDouble, SumsDigitsInTheGamesOwnOrder) {
  double value = 0;
  ASSERT_TRUE(TryParseDouble(u"0.3", value));
  EXPECT_EQ(value, 0.1 * 3);
  EXPECT_NE(value, 0.3);

  ASSERT_TRUE(TryParseDouble(u"12.25", value));
  // The fraction is summed first, with 0.01 formed as 0.1 * 0.1, and the whole part is added last.
  EXPECT_EQ(value, (2 * 0.1 + 5 * (0.1 * 0.1)) + 12.0);

  ASSERT_TRUE(TryParseDouble(u"1.5e-3", value));
  EXPECT_EQ(value, 1.5 * std::pow(10.0, -3.0));
}

TEST(TryParseDouble, ReadsASliceOfLargerText) {
  ArrayString text(u"[12.5,3]");
  double value = 0;
  ASSERT_TRUE(TryParseDouble(text.GetSlice(1, 4), value));
  EXPECT_EQ(value, 12.5);
  // The second argument is a length: four units give "12.5", five take in the comma, which is
  // refused.
  EXPECT_FALSE(TryParseDouble(text.GetSlice(1, 5), value));
}

}  // namespace
}  // namespace game
