/*
 * Checks GuidText in both directions against fixed byte values, then against texts that Parse must
 * turn down.
 */
#include "engine/scene/guid_text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The first case gives each byte a different value, so any swap of two bytes shows up in the
// comparison.
TEST(GuidTextTest, TheTextFormGivesTheBytesInStoredOrderAndBack) {
  struct Case {
    const char* text;
    std::array<uint8_t, 16> bytes;
  } cases[] = {
      {"00112233-4455-6677-8899-aabbccddeeff",
       {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}},
      {"00000000-0000-0000-0000-000000000000", {}},
      {"FFFFFFFF-0001-8000-0102-030405060708",
       {0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x00, 0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto bytes = GuidText::Parse(c.text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, c.bytes);
    // Format writes lower case, so the upper-case input is lowered before the round trip is
    // compared.
    std::string lower = c.text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(GuidText::Format(*bytes), lower);
  }
}

TEST(GuidTextTest, AnyOtherTextIsRefused) {
  // The last three texts are 36 characters long, so they pass the length check and fail on a
  // character: a hyphen at position 7, a final 'g', and '+' at position 23.
  for (const char* text : {"", "00112233445566778899aabbccddeeff", "{00112233-4455-6677-8899-aabbccddeeff}",
                           "00112233-4455-6677-8899-aabbccddeef", "00112233-4455-6677-8899-aabbccddeeff0",
                           "0011223-34455-6677-8899-aabbccddeeff", "00112233-4455-6677-8899-aabbccddeefg",
                           "00112233-4455-6677-8899+aabbccddeeff"}) {
    EXPECT_FALSE(GuidText::Parse(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace engine
