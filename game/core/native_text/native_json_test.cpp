/*
 * Pins down what the JSON reader produces: the order and fields of the record table, the shared
 * string text, the exact error messages, and who releases the buffers. Small documents go through
 * Read or ErrorOf and are compared with hand-written tables and messages. Later tests hold two
 * routes to the same result against each other: UTF-8 against UTF-16 input, whole numbers against
 * the general conversion, and new buffers against reused ones. The buffer tests depend on state
 * kept per thread, so the thread on which a parse or a release happens matters there.
 */
#include "game/core/native_text/native_json.h"

#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/native_text/native_array_string_extensions.h"
#include "game/core/native_text/spare_blocks.h"
#include "game/core/native_text/utf16_text.h"

namespace game::NativeJson {
namespace {

using T = JsonObjectType;

// Passing a string_view selects the reading of UTF-8 in place. Tests that want the UTF-16 route
// call JsonReader themselves with an ArrayString or a u16string_view.
JsonData Read(std::string_view text) { return JsonReader().ReadJsonData(text); }

// A successful parse gives "(parsed)", which equals no expected message, so a document that is
// wrongly accepted shows up as a plain mismatch.
std::string ErrorOf(std::string_view text) {
  try {
    Read(text);
  } catch (const JsonException& e) {
    return e.what();
  }
  return "(parsed)";
}

// One expected record. It has no ID, since a record's ID must equal its position in the table. For
// an INT, count holds the integer value rather than a number of children.
struct Rec {
  T type;
  int start;
  int count;
  double val;
};

// The length is asserted before the loop, so a short table ends the check instead of being indexed
// past its end. The root must be the last record, because a container is placed after its
// children.
void ExpectTable(const JsonData& data, const std::vector<Rec>& expected) {
  ASSERT_EQ(data.objects.Length(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const JsonObject& o = data.objects[i];
    EXPECT_EQ(o.ID, static_cast<int>(i));
    EXPECT_EQ(o.objectType, expected[i].type);
    EXPECT_EQ(o.startRefId, expected[i].start);
    EXPECT_EQ(o.numRefs, expected[i].count);
    EXPECT_EQ(o.val, expected[i].val);
  }
  EXPECT_EQ(data.RootID, static_cast<int>(expected.size()) - 1);
}

// In "[1,[2,3]]" the inner list closes first, so 2 and 3 become records 0 and 1. The outer list
// then places 1 at 2 and the inner list at 3, and becomes record 4 itself, with start 2 and count
// 2. A dictionary's keys come before its values. String starts follow reading order instead: in
// the nested case "x" is record 0 but starts at 1, after "k".
TEST(NativeJson, TableLayoutPlacesChildrenWhenTheirContainerCloses) {
  struct Case {
    const char* text;
    std::vector<Rec> table;
  } cases[] = {
      {"[]", {{T::LIST, -1, 0, 0}}},
      {"{}", {{T::DICTIONARY, -1, 0, 0}}},
      {"[1,[2,3]]",
       {{T::INT, -1, 2, 2}, {T::INT, -1, 3, 3}, {T::INT, -1, 1, 1}, {T::LIST, 0, 2, 0}, {T::LIST, 2, 2, 0}}},
      {"{\"a\":1,\"b\":2}",
       {{T::STRING, 0, 1, 0}, {T::STRING, 1, 1, 0}, {T::INT, -1, 1, 1}, {T::INT, -1, 2, 2}, {T::DICTIONARY, 0, 2, 0}}},
      // A dictionary inside a list inside a dictionary, with an empty list beside it.
      {" { \"k\" : [ {\"x\":true} , [ ] ] } ",
       {{T::STRING, 1, 1, 0},
        {T::BOOL, -1, 0, 1},
        {T::DICTIONARY, 0, 1, 0},
        {T::LIST, -1, 0, 0},
        {T::STRING, 0, 1, 0},
        {T::LIST, 2, 2, 0},
        {T::DICTIONARY, 4, 1, 0}}},
      {"\"\"", {{T::STRING, 0, 0, 0}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectTable(Read(c.text), c.table);
  }
}

// A decimal point or an exponent makes a number a DOUBLE even when its value is whole, and only an
// INT fills the integer field. The 0.3 case expects 0.1 * 3, which is 0.30000000000000004 and not
// the double nearest to 0.3. The lone minus gives zero; EXPECT_EQ treats 0.0 and -0.0 as equal, so
// the sign is not compared here.
TEST(NativeJson, ScalarValues) {
  struct Case {
    const char* text;
    T type;
    int numRefs;
    double val;
  } cases[] = {
      {"12", T::INT, 12, 12},
      {"-3", T::INT, -3, -3},
      {"12.0", T::DOUBLE, 0, 12},
      {"1e1", T::DOUBLE, 0, 10},
      {"0.3", T::DOUBLE, 0, 0.1 * 3},
      {"-", T::INT, 0, -0.0},
      {".", T::DOUBLE, 0, 0},
      {"true", T::BOOL, 0, 1},
      {"false", T::BOOL, 0, 0},
      {"null", T::NULL_, 0, 0},
      {"truex", T::BOOL, 0, 1},           // words are matched by their letters alone
      {"7 trailing text", T::INT, 7, 7},  // nothing after the root value is examined
      {"\t\r\n 5", T::INT, 5, 5},
      // Integers beyond 32 bits saturate in the integer field and keep their number.
      {"99999999999", T::INT, INT_MAX, 99999999999.0},
      {"-99999999999", T::INT, INT_MIN, -99999999999.0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto data = Read(c.text);
    auto root = data.GetRoot();
    EXPECT_EQ(root.objectType, c.type);
    EXPECT_EQ(root.GetInt(), c.numRefs);
    EXPECT_EQ(root.GetDouble(), c.val);
    EXPECT_EQ(root.startRefId, -1);
  }
}

TEST(NativeJson, StringEscapesAreTheGamesOwn) {
  struct Case {
    const char* text;
    std::u16string expected;
  } cases[] = {
      {R"("a\tb")", u"atb"},
      {R"("a\r\nb")", u"a\nb"},
      {R"("say \"hi\"")", u"say \"hi\""},
      {R"("back\\slash")", u"back\\slash"},
      {R"("\u0041")", u"u0041"},
      {R"("\/")", u"/"},
      {"\"caf\xc3\xa9\"", u"caf\u00e9"},
      {"\"two\nlines\"", u"two\nlines"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto data = Read(c.text);
    EXPECT_EQ(data.GetRoot().GetString(data).ToU16String(), c.expected);
  }
}

// Keys and values share one text with no separators, and each string record is a range in it. The
// pieces here are ab, c\nd, e, f, g and an empty string, which still gets a record of length 0.
TEST(NativeJson, StringTextHoldsEveryStringInReadingOrder) {
  auto data = Read(R"({"ab":["c\nd",{"e":"f"}],"g":""})");
  EXPECT_EQ(data.jsonStringData.ToU16String(), u"abc\ndefg");
  auto root = data.GetRoot();
  auto list = root.GetValue(data, 0);
  EXPECT_EQ(list.GetElement(data, 0).GetString(data).ToString(), "c\nd");
  EXPECT_EQ(root.GetKey(data, 1).GetString(data).ToString(), "g");
  EXPECT_EQ(root.GetValue(data, 1).GetString(data).Length(), 0);
}

// Offsets count from 0 and point at the first character that does not fit, after whitespace is
// skipped: in {"a" 1} the 1 is at 5. When the input runs out, the offset is the input's length. In
// "[1+2]" the plus is taken as part of the number, so the number fails rather than the list. An
// unhandled value is quoted up to 30 characters.
TEST(NativeJson, MalformedDocumentsFailWithTheirMessage) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"[1,]", "Unhandled object type in JSON: ]"},
      {"{\"a\":1,}", "Expected \" at offset 7"},
      {"[truex]", "Expected ] at offset 5"},
      {"[1 2]", "Expected ] at offset 3"},
      {"{\"a\" 1}", "Expected : at offset 5"},
      {"{1:2}", "Expected \" at offset 1"},
      {"{\"a\":1", "Expected } at offset 6"},
      {"[1,2", "Expected ] at offset 4"},
      {"[1+2]", "Failed to parse number value"},
      {"[1e]", "Failed to parse number value"},
      {"nul", "Unhandled object type in JSON: nul"},
      {"\f1", "Unhandled object type in JSON: \f1"},  // form feed is not whitespace
      {"[" + std::string(40, 'x') + "]", "Unhandled object type in JSON: " + std::string(30, 'x')},
      // The end of the input matches nothing.
      {"", "Unhandled object type in JSON: "},
      {"  ", "Unhandled object type in JSON: "},
      {"[", "Unhandled object type in JSON: "},
      {"{", "Expected \" at offset 1"},
      {"{\"a\":", "Unhandled object type in JSON: "},
      {"\"abc", "Expected \" at offset 4"},
      {"\"ab\\", "Expected \" at offset 4"},
      {"{\"a", "Expected \" at offset 3"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf(c.text), c.message);
  }
}

TEST(NativeJson, TheInputIsDisposedWhetherParsingSucceedsOrFails) {
  for (const char* text : {"[1,2]", "[1,"}) {
    SCOPED_TRACE(text);
    ArrayString input(text);
    // Copies of an ArrayString share their storage, so once the reader disposes its input this
    // copy reports it as gone too. A caller must not use the text it passed in after the call,
    // even when parsing failed.
    ArrayString callersCopy = input;
    JsonReader reader;
    try {
      auto data = reader.ReadJsonData(input);
      EXPECT_TRUE(data.objects.IsCreated());
    } catch (const JsonException&) {
      EXPECT_FALSE(reader.objects.IsCreated());
      EXPECT_FALSE(reader.jsonStringOutput.IsCreated());
    }
    EXPECT_FALSE(callersCopy.IsCreated());
    EXPECT_FALSE(reader.jsonStringData.IsCreated());
  }
}

// One stack frame per level would not survive 200000 levels, so the reader has to track open
// containers without recursing. The walk down takes element 0 each time and must end at the 7.
TEST(NativeJson, DeepNestingDoesNotExhaustTheStack) {
  constexpr int depth = 200000;
  std::string text = std::string(depth, '[') + "7" + std::string(depth, ']');
  auto data = Read(text);
  ASSERT_EQ(data.objects.Length(), static_cast<size_t>(depth + 1));
  auto o = data.GetRoot();
  for (int i = 0; i < depth; ++i) {
    ASSERT_TRUE(o.IsList());
    ASSERT_EQ(o.Length(), 1);
    o = o.GetElement(data, 0);
  }
  EXPECT_EQ(o.GetInt(), 7);
  // Printing the same document stops descending instead of recursing all the way.
  EXPECT_LT(data.GetRoot().ToString(data).size(), 10000u);

  std::string dicts;
  for (int i = 0; i < depth; ++i) dicts += "{\"k\":";
  // With no dictionary closed, the error comes at the end of the input: 200000 times five
  // characters plus the 1 gives offset 1000001.
  EXPECT_EQ(ErrorOf(dicts + "1"), "Expected } at offset " + std::to_string(dicts.size() + 1));
}

TEST(NativeJson, LookupByKey) {
  auto data = Read(R"({"name":"wren","n":3,"name":"dup","\u00e9":1,"caf)"
                   "\xc3\xa9"
                   R"(":true})");
  auto root = data.GetRoot();
  EXPECT_TRUE(root.HasKey(data, "n"));
  EXPECT_FALSE(root.HasKey(data, "N"));
  EXPECT_FALSE(root.HasKey(data, "na"));
  EXPECT_EQ(root.GetValue(data, "name").GetString(data).ToString(), "wren");  // the first of duplicates
  EXPECT_EQ(root(data, "n").GetInt(), 3);
  EXPECT_TRUE(root.GetValue(data, std::u16string_view(u"u00e9")).IsInt());
  EXPECT_TRUE(root.GetValue(data, "caf\xc3\xa9").GetBool());
  EXPECT_TRUE(root.GetValue(data, "missing").IsNone());

  // Starts as a valid INT, so the checks after the failed lookup prove that TryGetValue overwrites
  // it with an empty record rather than leaving the old value.
  JsonObject found(T::INT, 5.0);
  EXPECT_TRUE(root.TryGetValue(data, "n", found));
  EXPECT_EQ(found.GetInt(), 3);
  EXPECT_FALSE(root.TryGetValue(data, "missing", found));
  EXPECT_TRUE(found.IsNone());
  EXPECT_EQ(found.ID, -1);

  // Only dictionaries have keys: a list's elements are never read as keys.
  auto list = Read(R"(["n","n"])");
  EXPECT_FALSE(list.GetRoot().HasKey(list, "n"));
  EXPECT_TRUE(list.GetRoot().GetValue(list, "n").IsNone());
}

// The index operator gives a child's position in the table, not the child. The inner list places
// 20 and 30 at 0 and 1, so the root's children, 10 and the inner list, are at 2 and 3. Element 5
// would be record 2 + 5 = 7 in a table of five.
TEST(NativeJson, ChildAccessorsAndIndexes) {
  auto data = Read("[10,[20,30]]");
  auto root = data.GetRoot();
  EXPECT_EQ(root[0], 2);
  EXPECT_EQ(root[1], 3);
  EXPECT_EQ(root(data, 1).GetElement(data, 1).GetInt(), 30);
  EXPECT_THROW(root.GetElement(data, 5), std::out_of_range);

  // An empty list has startRefId -1, so there is no record that element 0 could stand for, and
  // asking for it must throw.
  auto empty = Read("[]");
  EXPECT_THROW(empty.GetRoot().GetElement(empty, 0), std::out_of_range);
}

TEST(NativeJson, RecordConstructors) {
  JsonObject kind(T::LIST);
  EXPECT_EQ(kind.ID, -1);
  EXPECT_EQ(kind.startRefId, -1);
  EXPECT_EQ(kind.numRefs, 0);
  EXPECT_EQ(kind.val, 0);
  JsonObject refs(T::STRING, 4, 9);
  EXPECT_EQ(refs.startRefId, 4);
  EXPECT_EQ(refs.numRefs, 9);
  EXPECT_EQ(JsonObject(T::BOOL, true).val, 1);
  EXPECT_EQ(JsonObject(T::BOOL, false).val, 0);
  EXPECT_EQ(JsonObject(T::DOUBLE, 2.5).numRefs, 0);

  // The integer field rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values
  // beyond 32 bits stop at the nearest limit, infinity included, and NaN gives 0.
  struct Case {
    double value;
    int rounded;
  } cases[] = {{2.5, 2},  {3.5, 4},         {-2.5, -2},        {-3.5, -4},          {2.4, 2}, {2.6, 3},
               {-0.5, 0}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {INFINITY, INT_MAX}, {NAN, 0}, {2147483647.4, INT_MAX}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(JsonObject(T::INT, c.value).numRefs, c.rounded);
  }
}

// Without the data a string or container can print only its kind, since its text and children lie
// outside the record. With the data each child goes on a line of its own, not indented, and a
// dictionary puts the key and an arrow before each value.
TEST(NativeJson, DiagnosticText) {
  struct Case {
    JsonObject o;
    std::string text;
  } cases[] = {
      {JsonObject(T::NONE), "JsonObject_NONE"},
      {JsonObject(T::NULL_), "JsonObject_NULL"},
      {JsonObject(T::INT, 12.0), "JsonObject_INT 12"},
      {JsonObject(T::DOUBLE, 1.5), "JsonObject_DOUBLE 1.5"},
      {JsonObject(T::BOOL, true), "JsonObject_BOOL True"},
      {JsonObject(T::STRING, 0, 2), "JsonObject_STRING "},
      {JsonObject(T::LIST, 0, 2), "JsonObject_LIST "},
      {JsonObject(T::DICTIONARY, 0, 2), "JsonObject_DICTIONARY "},
      {JsonObject(static_cast<T>(42)), "JsonObject_invalid"},
  };
  for (auto& c : cases) EXPECT_EQ(c.o.ToString(), c.text);

  auto data = Read(R"({"a":[1,"x"],"b":false})");
  EXPECT_EQ(data.GetRoot().ToString(data),
            "JsonObject_DICTIONARY \n"
            "a->JsonObject_LIST \n"
            "JsonObject_INT 1\n"
            "JsonObject_STRING x\n"
            "b->JsonObject_BOOL False");
}

// The copied text handle shares storage with the data, so it shows that the text was really
// released and not just forgotten. The second Dispose must do nothing.
TEST(NativeJson, DisposeReleasesTheTableAndTextOnce) {
  auto data = Read(R"(["a"])");
  ArrayString text = data.jsonStringData;
  data.Dispose();
  EXPECT_FALSE(data.objects.IsCreated());
  EXPECT_FALSE(text.IsCreated());
  data.Dispose();

  // Moving has to leave the source without a table; otherwise both objects would release the same
  // buffers.
  JsonData moved = Read("[1]");
  JsonData target = std::move(moved);
  EXPECT_EQ(target.GetRoot().Length(), 1);
  EXPECT_FALSE(moved.objects.IsCreated());
}

TEST(NativeJson, ParsesOnSeveralThreadsAtOnce) {
  std::string doc = "{\"root\":[";
  for (int i = 0; i < 2000; ++i) doc += "\"^line " + std::to_string(i) + "\",";
  doc += "\"done\"]}";
  // Sized before the threads start and written by each thread only in its own slot, so it needs no
  // lock. The values are read after the joins; 2001 is the 2000 lines plus "done".
  std::vector<int> lengths(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        auto data = JsonReader().ReadJsonData(std::string_view(doc));
        lengths[t] = data.GetRoot().GetValue(data, "root").Length();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int n : lengths) EXPECT_EQ(n, 2001);
}

// The table, string text and error of a parse, to compare two reads of one document.
struct Outcome {
  std::vector<Rec> table;
  // Each record's ID in table order, followed by RootID as the last entry, so comparing this one
  // vector covers both.
  std::vector<int> ids;
  std::u16string text;
  // Stays empty when the parse succeeds. A failed read throws before any record is copied, so a
  // set error goes with an empty table and text.
  std::string error;
};

// Takes the read as a plain function pointer, so both routes are recorded by the same code and can
// differ only in how the document was read.
Outcome OutcomeOf(JsonData (*read)(std::string_view), std::string_view doc) {
  Outcome o;
  try {
    auto data = read(doc);
    for (size_t i = 0; i < data.objects.Length(); ++i) {
      const JsonObject& r = data.objects[i];
      o.table.push_back({r.objectType, r.startRefId, r.numRefs, r.val});
      o.ids.push_back(r.ID);
    }
    o.ids.push_back(data.RootID);
    o.text = data.jsonStringData.ToU16String();
  } catch (const JsonException& e) {
    o.error = e.what();
  }
  return o;
}

JsonData ReadUtf8(std::string_view doc) { return JsonReader().ReadJsonData(doc); }
JsonData ReadConverted(std::string_view doc) { return JsonReader().ReadJsonData(ArrayString(doc)); }

// The sizes are asserted before the rows are compared, since b is indexed by a's length. The sign
// of each value is compared separately because 0.0 == -0.0 holds, and losing the sign of "-0"
// would otherwise pass.
void ExpectSameOutcome(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(a.error, b.error);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.ids, b.ids);
  ASSERT_EQ(a.table.size(), b.table.size());
  for (size_t i = 0; i < a.table.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.table[i].type, b.table[i].type);
    EXPECT_EQ(a.table[i].start, b.table[i].start);
    EXPECT_EQ(a.table[i].count, b.table[i].count);
    EXPECT_TRUE(a.table[i].val == b.table[i].val && std::signbit(a.table[i].val) == std::signbit(b.table[i].val));
  }
}

// UTF-8 text is read in place, without its UTF-16 copy; it must read exactly as that copy
// does, offsets in error messages included, whatever its characters.
TEST(NativeJson, Utf8TextReadsAsItsUtf16Conversion) {
  const std::string eagle = "\xf0\x9f\xa6\x85";  // a surrogate pair in UTF-16
  // Bytes written as \x escapes need ordinary literals, because raw ones would keep the backslash
  // as text; that is why some documents are pieced together. The break after \x80 is needed as
  // well: a hex escape takes in every hex digit that follows, so a "b" right behind it would
  // become part of the number.
  const std::string docs[] = {
      R"({"caf)"
      "\xc3\xa9"
      R"(":["na)"
      "\xc3\xaf"
      R"(ve",1,2.5,-3,true,null]})",
      "[\"" + eagle + "\\" + eagle + "\",\"\\\xc3\xa9\",\"\\\xff\"]",
      // Malformed UTF-8 in strings: stray continuation bytes, bad leads, truncated, overlong
      // and encoded surrogates each read as U+FFFD, never swallowing the quote after them.
      "[\"a\x80"
      "b\",\"\xff\",\"\xe2\x82\",\"\xc0\xaf\",\"\xed\xa0\x80\",\"\xf4\x90\x80\x80\",\"\xe2\"]",
      // Errors after wide characters: offsets count UTF-16 units, not bytes.
      "{\"\xc3\xa9\":1",
      "[\"" + eagle + "\" 2]",
      "{\"\xe6\x97\xa5\xe6\x9c\xac\" 1}",
      "[\"\xc3\xa9\xc3\xa9",
      "[\"\\",
      "\"\xe2\x82",
      "{\"a\":1,\xc3\xa9}",
      // The next 30 units of an unhandled value, cut inside a surrogate pair.
      "[" + std::string(29, 'x') + eagle + "]",
      "[\xc3\xa9" + std::string(40, 'y') + "]",
      "[\xff\xfe]",
      "[-12345678901234567,123456789012345,-0,007,1.5e2,0.3,1e400,99999999999999999999]",
      "[1e,]",
      " \t\r\n[ 1 , { \"k\" : \"v\" } ]",
      "",
  };
  for (const auto& doc : docs) {
    SCOPED_TRACE(doc);
    ExpectSameOutcome(OutcomeOf(ReadUtf8, doc), OutcomeOf(ReadConverted, doc));
  }
  // The accented letter is two bytes but one UTF-16 unit, so the end of this seven-byte text is
  // offset 6. In the next document the pair counts as two units for its four bytes, which puts the
  // 2 at offset 6 rather than 8.
  EXPECT_EQ(ErrorOf("{\"\xc3\xa9\":1"), "Expected } at offset 6");
  EXPECT_EQ(ErrorOf("[\"" + eagle + "\" 2]"), "Expected ] at offset 6");
  // The 29 letters leave room for one more unit, the first half of the pair. Half a pair has no
  // UTF-8 form, so it is printed as U+FFFD.
  EXPECT_EQ(ErrorOf("[" + std::string(29, 'x') + eagle + "]"),
            "Unhandled object type in JSON: " + std::string(29, 'x') + "\xef\xbf\xbd");
}

// Strings are copied a block at a time until a quote, a backslash or (in UTF-8) a wide
// character turns up; every position in and around a block must come out the same.
TEST(NativeJson, StringCharactersAtEveryPositionOfABlock) {
  struct Special {
    const char* name;
    // The spelling inside the quotes of the document; the units field is the text it must read as.
    std::string utf8;
    std::u16string units;
  } specials[] = {
      {"escaped quote", "\\\"", u"\""},
      {"escaped backslash", "\\\\", u"\\"},
      {"dropped carriage return", "\\r", u""},
      {"line feed", "\\n", u"\n"},
      {"escaped letter", "\\t", u"t"},
      {"accented letter", "\xc3\xa9", u"\u00e9"},
      {"escaped accented letter", "\\\xc3\xa9", u"\u00e9"},
      {"three-byte character", "\xe6\x97\xa5", u"\u65e5"},
      {"pair", "\xf0\x9f\xa6\x85", u"\U0001F985"},
      {"malformed byte", "\xff", u"\uFFFD"},
  };
  for (const auto& special : specials) {
    SCOPED_TRACE(special.name);
    for (size_t before = 0; before < 40; ++before) {
      // Zero puts the closing quote directly behind the special character, while 15, 16 and 17
      // fall just below, at and just above a multiple of 16.
      for (size_t after : {0, 1, 7, 15, 16, 17, 33}) {
        SCOPED_TRACE(testing::Message() << before << " before, " << after << " after");
        std::string head(before, 'a');
        std::string tail(after, 'z');
        std::u16string expected = std::u16string(before, u'a') + special.units + std::u16string(after, u'z');
        // The second string's text directly follows the first one's in the shared buffer, so
        // characters copied too far by the first string would turn up in the comparison of the
        // whole text.
        std::string doc = "[\"" + head + special.utf8 + tail + "\",\"" + tail + "\"]";
        auto data = Read(doc);
        ASSERT_EQ(data.GetRoot().GetElement(data, 0).GetString(data).ToU16String(), expected);
        ASSERT_EQ(data.jsonStringData.ToU16String(), expected + std::u16string(after, u'z'));
        // The same document as UTF-16, which must give the same text. The converted string is a
        // temporary that lives to the end of this statement, long enough for the parse.
        auto units = JsonReader().ReadJsonData(std::u16string_view(Utf16Text::FromUtf8(doc)));
        ASSERT_EQ(units.jsonStringData.ToU16String(), expected + std::u16string(after, u'z'));
        // Unterminated at the very end of the input: nothing is read past it.
        std::string open = "\"" + head + special.utf8 + tail;
        // The offset is counted in UTF-16 units, so the byte length would be wrong for wide
        // characters: an opening quote and one accented letter are three bytes but end at offset
        // 2.
        ASSERT_EQ(ErrorOf(open), "Expected \" at offset " + std::to_string(Utf16Text::CountUnits(open)));
      }
    }
  }
}

// Whole numbers are read without the general conversion while they have at most 15 digits;
// the result must be the conversion's, to the sign of zero and the saturated integer field.
TEST(NativeJson, WholeNumbersReadAsTheConversionReadsThem) {
  // The texts lie on both sides of the 15-digit limit and of the 32-bit limits. Integers of up to
  // 15 digits are below 2^53, so a double holds them exactly.
  for (std::string text :
       {"0", "-0", "007", "-7", "123456789", "-123456789", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "999999999999999", "-999999999999999", "1234567890123456", "99999999999999999999", "-", "1-", "+5"}) {
    SCOPED_TRACE(text);
    double expected = 0;
    // The general conversion decides what is expected. Where it refuses a text, the reader must
    // fail with its number error instead of returning a value.
    if (!NativeArrayStringExtensions::TryParseDouble(std::string_view(text), expected)) {
      EXPECT_EQ(ErrorOf(text), "Failed to parse number value");
      continue;
    }
    auto data = Read(text);
    auto root = data.GetRoot();
    EXPECT_TRUE(root.IsInt());
    EXPECT_EQ(root.GetDouble(), expected);
    EXPECT_EQ(std::signbit(root.GetDouble()), std::signbit(expected));
    // Building a record from the expected value applies the same limits to the integer field, so
    // 2147483648 is compared as INT_MAX while the double keeps the full number.
    EXPECT_EQ(root.GetInt(), JsonObject(T::INT, expected).GetInt());
    EXPECT_EQ(root.startRefId, -1);
  }
}

std::string LongDocument(int entries, const char* word) {
  std::string doc = "{\"lines\":[";
  for (int i = 0; i < entries; ++i) doc += std::string(i ? "," : "") + "\"" + word + " " + std::to_string(i) + "\"";
  return doc + "],\"n\":" + std::to_string(entries) + "}";
}

// A large parse leaves its buffers for the next one on the thread; the next one must not
// see anything of the earlier document in them.
TEST(NativeJson, BuffersKeptFromAnEarlierParseHoldNothingOfIt) {
  // Tests that ran earlier on this thread may have left buffers behind, so the store is emptied to
  // start from a known state.
  ReleaseSpareBuffers();
  EXPECT_EQ(SpareBlocks::KeptBytes(), 0u);
  const std::string doc = LongDocument(40000, "line");
  // The expected text in reading order: the key of the list, every line, then the key n. The
  // number itself adds no text.
  std::u16string text = u"lines";
  for (int i = 0; i < 40000; ++i) text += u"line " + Utf16Text::FromUtf8(std::to_string(i));
  text += u"n";
  std::string fresh;
  // A new thread starts with no kept buffers, so this result comes from newly made ones and serves
  // as the reference. Its data is also released there and leaves nothing for this thread to reuse.
  std::thread([&] {
    auto data = Read(doc);
    fresh = data.GetRoot().ToString(data);
  }).join();

  // An earlier document, somewhat longer, with other text and more records.
  size_t tableCapacity = 0;
  {
    // The data goes out of scope at the closing brace, and that release is what hands its buffers
    // to this thread's store. The capacity is noted first, as the mark by which the table is
    // recognised later.
    auto earlier = Read(LongDocument(40000, "an earlier line"));
    tableCapacity = earlier.objects.Capacity();
  }
  EXPECT_GT(SpareBlocks::KeptBytes(), 0u);
  // The first round reuses the earlier document's buffers, the second those that the first round
  // gave back.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto data = Read(doc);
    // The earlier table and text are the ones in use.
    EXPECT_EQ(data.objects.Capacity(), tableCapacity);
    // Nothing is kept while the data is alive: both buffers have left the store and belong to this
    // parse until it is released.
    EXPECT_EQ(SpareBlocks::KeptBytes(), 0u);
    EXPECT_EQ(data.objects.Length(), 40000u + 5u);  // the lines, their list, two keys, n, the root
    EXPECT_EQ(data.RootID, 40004);
    EXPECT_EQ(data.GetRoot().ToString(data), fresh);
    EXPECT_EQ(data.jsonStringData.ToU16String(), text);
  }
  ReleaseSpareBuffers();
  EXPECT_EQ(SpareBlocks::KeptBytes(), 0u);
  // With the store emptied the table is made anew and gets another capacity, which shows that the
  // equal capacities above came from reuse and not from the document's size.
  auto data = Read(doc);
  EXPECT_NE(data.objects.Capacity(), tableCapacity);
}

// Data read on one thread and released on another: each thread keeps only what it released
// itself (the thread sanitizer run checks that nothing is shared).
TEST(NativeJson, DataReleasedOnAnotherThread) {
  const std::string doc = LongDocument(20000, "line");
  // One slot per thread, created up front, so the threads store their results without touching
  // each other's or resizing the vector.
  std::vector<JsonData> read(4);
  std::vector<std::thread> threads;
  for (auto& slot : read) threads.emplace_back([&] { slot = Read(doc); });
  for (auto& t : threads) t.join();
  // Every thread has been joined by now; destroying one that is still joinable would end the
  // program.
  threads.clear();
  for (auto& data : read) {
    threads.emplace_back([&] {
      EXPECT_EQ(data.GetRoot().GetValue(data, "n").GetInt(), 20000);
      // Disposing here, not when the vector is destroyed on the main thread, leaves the buffers
      // with this thread, though another one filled them. The parse that follows may pick them up
      // and must still read the document correctly.
      data.Dispose();
      auto again = Read(doc);
      EXPECT_EQ(again.GetRoot().GetValue(again, "n").GetInt(), 20000);
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace game::NativeJson
