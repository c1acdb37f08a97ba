#include "game/core/native_text/native_json.h"

#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace game::NativeJson {
namespace {

using T = JsonObjectType;

JsonData Read(std::string_view text) { return JsonReader().ReadJsonData(text); }

std::string ErrorOf(std::string_view text) {
  try {
    Read(text);
  } catch (const JsonException& e) {
    return e.what();
  }
  return "(parsed)";
}

struct Rec {
  T type;
  int start;
  int count;
  double val;
};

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

TEST(NativeJson, TableLayoutPlacesChildrenWhenTheirContainerCloses) {
  struct Case {
    const char* text;
    std::vector<Rec> table;
  } cases[] = {
      {"[]", {{T::LIST, -1, 0, 0}}},
      {"{}", {{T::DICTIONARY, -1, 0, 0}}},
      {"[1,[2,3]]", {{T::INT, -1, 2, 2}, {T::INT, -1, 3, 3}, {T::INT, -1, 1, 1}, {T::LIST, 0, 2, 0}, {T::LIST, 2, 2, 0}}},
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

TEST(NativeJson, StringTextHoldsEveryStringInReadingOrder) {
  auto data = Read(R"({"ab":["c\nd",{"e":"f"}],"g":""})");
  EXPECT_EQ(data.jsonStringData.ToU16String(), u"abc\ndefg");
  auto root = data.GetRoot();
  auto list = root.GetValue(data, 0);
  EXPECT_EQ(list.GetElement(data, 0).GetString(data).ToString(), "c\nd");
  EXPECT_EQ(root.GetKey(data, 1).GetString(data).ToString(), "g");
  EXPECT_EQ(root.GetValue(data, 1).GetString(data).Length(), 0);
}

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

TEST(NativeJson, ChildAccessorsAndIndexes) {
  auto data = Read("[10,[20,30]]");
  auto root = data.GetRoot();
  EXPECT_EQ(root[0], 2);
  EXPECT_EQ(root[1], 3);
  EXPECT_EQ(root(data, 1).GetElement(data, 1).GetInt(), 30);
  EXPECT_THROW(root.GetElement(data, 5), std::out_of_range);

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

  struct Case {
    double value;
    int rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4, 2}, {2.6, 3}, {-0.5, 0},
               {1e300, INT_MAX}, {-1e300, INT_MIN}, {INFINITY, INT_MAX}, {NAN, 0}, {2147483647.4, INT_MAX}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(JsonObject(T::INT, c.value).numRefs, c.rounded);
  }
}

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

TEST(NativeJson, DisposeReleasesTheTableAndTextOnce) {
  auto data = Read(R"(["a"])");
  ArrayString text = data.jsonStringData;
  data.Dispose();
  EXPECT_FALSE(data.objects.IsCreated());
  EXPECT_FALSE(text.IsCreated());
  data.Dispose();

  JsonData moved = Read("[1]");
  JsonData target = std::move(moved);
  EXPECT_EQ(target.GetRoot().Length(), 1);
  EXPECT_FALSE(moved.objects.IsCreated());
}

TEST(NativeJson, ParsesOnSeveralThreadsAtOnce) {
  std::string doc = "{\"root\":[";
  for (int i = 0; i < 2000; ++i) doc += "\"^line " + std::to_string(i) + "\",";
  doc += "\"done\"]}";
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

}  // namespace
}  // namespace game::NativeJson
