/*
 * Checks ArrayString and its slices on short literals: construction, sharing and disposal, range
 * limits, prefix and suffix tests, and UTF-8 conversion, with a last test for copying into native
 * arrays. Each test builds its own texts, so none depends on another having run. Where many inputs
 * share one rule, a table of cases is looped over. Sharing is shown by writing through data() and
 * reading the change back through another copy or slice.
 */
#include "game/core/native_text/array_string.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/native_text/native_array_string_extensions.h"
#include "game/core/native_text/utf16_text.h"

namespace game {
namespace {

// The array gets exactly the length of the view, and 0 units are copied like any others, which the
// TrimFrom cases rely on.
engine::NativeArray<char16_t> Native(std::u16string_view units) {
  engine::NativeArray<char16_t> a(units.size());
  for (size_t i = 0; i < units.size(); ++i) a[i] = units[i];
  return a;
}

TEST(ArrayString, EveryConstructorCopiesItsSource) {
  // The accented letter is one UTF-16 unit but two UTF-8 bytes, so the text has 5 units and 6
  // bytes, and a constructor that mixed up the two counts would fail.
  std::u16string source = u"h\u00e9llo";
  std::vector<uint16_t> sixteen(source.begin(), source.end());
  auto native = Native(source);
  ArrayString original(source);

  struct Case {
    const char* name;
    ArrayString made;
  } cases[] = {
      {"utf16 string", ArrayString(std::u16string_view(source))},
      {"utf8 string", ArrayString("h\xc3\xa9llo")},
      {"16-bit array", ArrayString(std::span<const uint16_t>(sixteen))},
      {"native array", ArrayString(native, engine::Allocator::TempJob)},
      {"other ArrayString", ArrayString(original, engine::Allocator::Temp)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.made.IsCreated());
    EXPECT_EQ(c.made.ToU16String(), source);
    EXPECT_EQ(c.made.ToString(), "h\xc3\xa9llo");
  }
  // A copy made through the allocator form owns its own buffer.
  ArrayString copy(original, engine::Allocator::Persistent);
  // If the copy shared the buffer, this would leave it empty.
  original.Dispose();
  EXPECT_EQ(copy.ToU16String(), source);
}

TEST(ArrayString, SizedBufferIsZeroFilledAndEmptySourceGivesEmptyText) {
  ArrayString sized(4);
  EXPECT_EQ(sized.Length(), 4);
  // Comparing with four explicit zeros checks the contents as well as the length.
  EXPECT_EQ(sized.ToU16String(), std::u16string(4, u'\0'));

  ArrayString disposed(u"x");
  disposed.Dispose();
  ArrayString fromDisposed(disposed, engine::Allocator::Persistent);
  // Copying a disposed text does not throw; it gives another uncreated one.
  EXPECT_FALSE(fromDisposed.IsCreated());
  EXPECT_EQ(fromDisposed.Length(), 0);
  EXPECT_THROW(ArrayString(-1), std::invalid_argument);
}

TEST(ArrayString, CopiesShareTheBufferAndOneDisposeEmptiesThemAll) {
  ArrayString a(u"story");
  ArrayString b = a;
  // The write goes through b and is read through a, which only works if both use one buffer.
  b.data()[0] = u'S';
  EXPECT_EQ(a.ToU16String(), u"Story");

  a.Dispose();
  a.Dispose();  // a second release does nothing
  // Here b still points to the buffer object, but its created flag was cleared when a released it.
  EXPECT_FALSE(b.IsCreated());
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.ToString(), "");
  EXPECT_THROW(b[0], std::out_of_range);
  // Disposing a copy whose buffer is already released must also do nothing.
  b.Dispose();
}

// The explicit counts 5 and 2 in the table keep the units after the 0; a bare literal would end
// there and hide what is being tested.
TEST(ArrayString, TrimFromStopsAtTheFirstZeroUnit) {
  struct Case {
    std::u16string units;
    std::u16string expected;
  } cases[] = {
      {std::u16string(u"ab\0cd", 5), u"ab"},
      {u"abcd", u"abcd"},
      {std::u16string(u"\0x", 2), u""},
      {u"", u""},
  };
  for (auto& c : cases) {
    auto trimmed = ArrayString::TrimFrom(Native(c.units), engine::Allocator::Temp);
    // Even a result with no units is a created text, unlike a copy of a disposed one.
    EXPECT_TRUE(trimmed.IsCreated());
    EXPECT_EQ(trimmed.ToU16String(), c.expected);
  }
}

TEST(ArrayString, IndexerAndCopyToStayInsideTheText) {
  ArrayString text(u"abc");
  EXPECT_EQ(text[2], u'c');
  // Index 3 equals the length, the first position past the end.
  EXPECT_THROW(text[3], std::out_of_range);
  EXPECT_THROW(text[-1], std::out_of_range);

  char16_t small[2] = {u'-', u'-'};
  EXPECT_EQ(text.CopyTo(small), 2);
  EXPECT_EQ(std::u16string(small, 2), u"ab");
  // The dashes act as markers: the two that remain show that nothing is written after the copied
  // units.
  char16_t large[5] = {u'-', u'-', u'-', u'-', u'-'};
  EXPECT_EQ(text.CopyTo(large), 3);
  EXPECT_EQ(std::u16string(large, 5), u"abc--");
  EXPECT_EQ(text.ToArray(), (std::vector<char16_t>{u'a', u'b', u'c'}));
}

TEST(ArrayString, PrefixAndSuffixTests) {
  ArrayString text(u"LOADQUEST:forest");
  struct Case {
    std::u16string probe;
    bool starts;
    bool ends;
  } cases[] = {
      {u"LOADQUEST:", true, false},
      {u"forest", false, true},
      {u"", true, true},
      {u"LOADQUEST:forest", true, true},
      {u"LOADQUEST:forest!", false, false},  // longer than the text
      {u"loadquest:", false, false},         // ordinal: case matters
  };
  for (auto& c : cases) {
    SCOPED_TRACE(Utf16Text::ToUtf8(c.probe));
    EXPECT_EQ(text.StartsWith(std::u16string_view(c.probe)), c.starts);
    EXPECT_EQ(text.EndsWith(std::u16string_view(c.probe)), c.ends);
    // A slice of the whole text must give the same answers as the text itself.
    EXPECT_EQ(text.GetSlice().StartsWith(std::u16string_view(c.probe)), c.starts);
    EXPECT_EQ(text.GetSlice().EndsWith(std::u16string_view(c.probe)), c.ends);
  }
  EXPECT_TRUE(text.StartsWith("LOAD"));
  // These slices are "forest" and "rest", so the comparison works between different starts in one
  // buffer.
  EXPECT_TRUE(text.GetSlice(10).EndsWith(text.GetSlice(12)));
}

TEST(ArrayString, SlicesViewTheBufferWithoutCopying) {
  ArrayString text(u"SPEAKER:Wren");
  auto all = text.GetSlice();
  auto name = text.GetSlice(8);
  // The colon at index 7 belongs to neither name nor tag, so joining them later gives
  // "SPEAKERBren" without it.
  auto tag = text.GetSlice(0, 7);
  EXPECT_EQ(all.Length(), 12);
  EXPECT_EQ(name.ToString(), "Wren");
  EXPECT_EQ(name.Start(), 8);
  EXPECT_EQ(tag.ToU16String(), u"SPEAKER");
  EXPECT_EQ(all.Find(u':'), 7);
  EXPECT_EQ(name.Find(u':'), -1);
  EXPECT_EQ(all.Substring(8, 2).ToString(), "Wr");
  EXPECT_EQ(name.Substring(1).ToString(), "ren");
  EXPECT_EQ(name[0], u'W');

  // Changed after the slices were taken; name follows because it reads the buffer and not a copy.
  text.data()[8] = u'B';
  EXPECT_EQ(name.ToString(), "Bren");

  EXPECT_TRUE(name.Equals("Bren"));
  EXPECT_TRUE(name.Equals(std::u16string_view(u"Bren")));
  // One probe is a unit short and the next a unit long, so a match of the common part alone is not
  // enough.
  EXPECT_FALSE(name.Equals("Bre"));
  EXPECT_FALSE(name.Equals("Brent"));
  ArrayString other(u"xBren");
  // The slices start at 8 and 1 in different buffers; equality looks at the units, not at where
  // they lie.
  EXPECT_TRUE(name.Equals(other.GetSlice(1)));
  EXPECT_FALSE(name.Equals(other.GetSlice(0, 4)));
  EXPECT_EQ(ArrayString::Slice::Cat(tag, name).ToString(), "SPEAKERBren");
  EXPECT_EQ(ArrayString::Cat(text, other).ToString(), "SPEAKER:BrenxBren");
  EXPECT_EQ(name.ToCharArray().size(), 4u);
}

TEST(ArrayString, SlicesOutsideTheTextAreRefused) {
  ArrayString text(u"abc");
  // A start equal to the length is allowed and gives an empty slice.
  EXPECT_NO_THROW(text.GetSlice(3));
  EXPECT_NO_THROW(text.GetSlice(1, 2));
  EXPECT_THROW(text.GetSlice(4), std::out_of_range);
  EXPECT_THROW(text.GetSlice(-1), std::out_of_range);
  // Only 2 units remain after start 1, so asking for 3 fails.
  EXPECT_THROW(text.GetSlice(1, 3), std::out_of_range);
  EXPECT_THROW(text.GetSlice(0, -1), std::out_of_range);
  // This slice is "bc", so its own limit is 2 units.
  auto s = text.GetSlice(1);
  EXPECT_THROW(s.Substring(3), std::out_of_range);
  EXPECT_THROW(s.Substring(1, 2), std::out_of_range);
  EXPECT_THROW(s[2], std::out_of_range);
}

TEST(ArrayString, Utf8ConversionKeepsCharactersOutsideTheBasicPlane) {
  // An ink line with an accented letter and an emoji (a surrogate pair in UTF-16).
  std::string utf8 = "caf\xc3\xa9 \xf0\x9f\xa6\x85";
  ArrayString text(utf8);
  // Four single units, c, a, f and the space, plus one for the accented letter and two for the
  // emoji make 7, against 10 bytes of UTF-8.
  EXPECT_EQ(text.Length(), 7);
  // Index 5 is the first half of the surrogate pair; indexing works on units, not on whole
  // characters.
  EXPECT_EQ(text[5], 0xD83E);
  EXPECT_EQ(text.ToString(), utf8);
  EXPECT_TRUE(text.GetSlice().Equals(utf8));
  EXPECT_TRUE(text.EndsWith("\xf0\x9f\xa6\x85"));
  // Malformed bytes and lone surrogates become U+FFFD instead of failing.
  EXPECT_EQ(ArrayString("a\xff"
                        "b")
                .ToU16String(),
            u"a\uFFFDb");
  // The literals are split before b because it is a hexadecimal digit and would be read as part of
  // the escape.
  EXPECT_EQ(ArrayString(std::u16string_view(u"a\xD800"
                                            u"b",
                                            3))
                .ToString(),
            "a\xef\xbf\xbd"
            "b");
}

TEST(NativeArrayStringExtensions, CopyToFillsTheFrontOnlyWhenTheTextFits) {
  auto array = Native(u"-----");
  NativeArrayStringExtensions::CopyTo(std::u16string_view(u"abc"), array);
  EXPECT_EQ(std::u16string(array.data(), 5), u"abc--");
  // Six units do not fit into five, so the array keeps its earlier contents instead of taking a
  // cut-off text.
  NativeArrayStringExtensions::CopyTo(std::u16string_view(u"123456"), array);
  EXPECT_EQ(std::u16string(array.data(), 5), u"abc--");
  // An exact fit is accepted and leaves no marker behind.
  NativeArrayStringExtensions::CopyTo(std::string_view("12345"), array);
  EXPECT_EQ(std::u16string(array.data(), 5), u"12345");
}

}  // namespace
}  // namespace game
