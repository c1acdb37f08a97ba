/*
 * Runs the decoder over a table of byte sequences, checking the length taken and, for accepted
 * ones, the code point.
 */
#include "engine/io/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Utf8Test, ReadsOneCharacterOrRefusesTheBytes) {
  struct Case {
    const char* name;
    // Holds its own size, so a text that is a single NUL byte still has length 1.
    std::string text;
    // Nonzero offsets check that the room left is counted from here: the cut-short case has 3
    // bytes, but only 2 from offset 1.
    size_t at;
    size_t length;  // 0: refused
    uint32_t codePoint;
  };
  // Refused cases sit right beside accepted limits: E0 9F BF would give 0x7FF, one below the
  // lowest three-byte value, and F4 90 80 80 would give 0x110000, one above the highest.
  const std::vector<Case> cases = {
      {"ascii", "a", 0, 1, 'a'},
      {"nul byte", std::string(1, '\0'), 0, 1, 0},
      {"two bytes, lowest", "\xc2\x80", 0, 2, 0x80},
      {"two bytes, highest", "\xdf\xbf", 0, 2, 0x7ff},
      {"three bytes, lowest", "\xe0\xa0\x80", 0, 3, 0x800},
      {"three bytes below the surrogates", "\xed\x9f\xbf", 0, 3, 0xd7ff},
      {"three bytes above the surrogates", "\xee\x80\x80", 0, 3, 0xe000},
      {"four bytes, lowest", "\xf0\x90\x80\x80", 0, 4, 0x10000},
      {"four bytes, highest", "\xf4\x8f\xbf\xbf", 0, 4, 0x10ffff},
      {"a character after others", "ab\xe2\x82\xac", 2, 3, 0x20ac},
      {"a character that the text goes on after", "\xc3\xa9xyz", 0, 2, 0xe9},
      {"overlong two bytes", "\xc1\xbf", 0, 0, 0},
      {"overlong three bytes", "\xe0\x9f\xbf", 0, 0, 0},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", 0, 0, 0},
      {"first surrogate", "\xed\xa0\x80", 0, 0, 0},
      {"last surrogate", "\xed\xbf\xbf", 0, 0, 0},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", 0, 0, 0},
      {"five-byte lead", "\xf8\x88\x80\x80\x80", 0, 0, 0},
      {"a continuation byte alone", "\x80", 0, 0, 0},
      {"cut short at the end", "a\xe2\x82", 1, 0, 0},
      {"a lead byte where a continuation should be", "\xe2\xc3\xa9", 0, 0, 0},
      {"ascii where a continuation should be", "\xc3x", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Utf8Char got = ReadUtf8Char(c.text, c.at);
    EXPECT_EQ(got.length, c.length) << c.name;
    // A refusal is told by length 0 alone, so its code point is not compared.
    if (c.length != 0) {
      EXPECT_EQ(got.codePoint, c.codePoint) << c.name;
    }
  }
}

}  // namespace
}  // namespace engine
