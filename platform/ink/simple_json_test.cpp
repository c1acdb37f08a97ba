/*
 * Checks the JSON reader, the writer and the tree view against small literal texts and hand-built
 * trees. The cases fix the Int and Float split, out-of-range numbers, escapes, member order,
 * refusal of malformed text and round trips. Each test builds its own values, so they can run in
 * any order.
 */
#include "platform/ink/simple_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform::ink {
namespace {

TEST(SimpleJson, NumbersKeepTheTypeTheirSpellingGives) {
  struct Case {
    std::string text;
    JsonKind kind;
    double value;
  };
  // 309 nines come to almost 1e309, above the largest double of about 1.8e308; the 400 zeros push
  // a digit far past either end of the range.
  const std::string nines(309, '9');
  const std::string zeros(400, '0');
  const Case cases[] = {
      {"7", JsonKind::Int, 7},
      {"-12", JsonKind::Int, -12},
      {"7.0", JsonKind::Float, 7},
      {"2.5e3", JsonKind::Float, 2500},
      {"1E-2", JsonKind::Float, 0.01},
      {"0", JsonKind::Int, 0},
      {"-0.5", JsonKind::Float, -0.5},
      {"1e+999", JsonKind::Float, HUGE_VAL},
      {"123456789012345678901234", JsonKind::Float, 1.2345678901234568e23},
      // Beyond the range of a double, whichever way it is written: too large is an
      // infinity, too small is zero.
      {nines, JsonKind::Float, HUGE_VAL},
      {"-" + nines, JsonKind::Float, -HUGE_VAL},
      {nines + ".5", JsonKind::Float, HUGE_VAL},
      {"1" + zeros + "e-5", JsonKind::Float, HUGE_VAL},
      {"0." + zeros + "1e50", JsonKind::Float, 0},
      {"1e-400", JsonKind::Float, 0},
  };
  for (const auto& c : cases) {
    JsonValue v = SimpleJson::Parse(c.text);
    // The kind needs its own check, since AsNumber converts an Int and would give the same value
    // for either kind.
    EXPECT_EQ(v.kind(), c.kind) << c.text;
    EXPECT_EQ(v.AsNumber(), c.value) << c.text;
  }
}

TEST(SimpleJson, ObjectsKeepMemberOrderAndStringsDecodeEscapes) {
  JsonValue v =
      SimpleJson::Parse("\xEF\xBB\xBF{\"z\":1, \"a\":[true,false,null], \"m\":\"q\\\"\\n\\u00e9\\ud83d\\ude00\\/\"}");
  ASSERT_EQ(v.kind(), JsonKind::Object);
  ASSERT_EQ(v.members().size(), 3u);
  EXPECT_EQ(v.members()[0].first, "z");
  EXPECT_EQ(v.members()[1].first, "a");
  EXPECT_EQ(v.members()[2].first, "m");
  const JsonValue* a = v.Find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->elements().size(), 3u);
  EXPECT_TRUE(a->elements()[0].AsBool());
  EXPECT_TRUE(a->elements()[2].IsNull());
  EXPECT_EQ(v.Find("m")->AsString(), "q\"\n\xC3\xA9\xF0\x9F\x98\x80/");
  EXPECT_EQ(v.Find("missing"), nullptr);
}

TEST(SimpleJson, MalformedTextIsRefusedWithItsOffset) {
  const char* bad[] = {"",   "{", "[1,]", "{\"a\" 1}",  "[1 2]",      "\"abc",     "\"\\x\"", "tru",
                       "01", "-", "1.",   "{\"a\":1}x", "[\"\x01\"]", "\"\\u12\"", "{1:2}",   "nul"};
  for (const char* text : bad) {
    try {
      SimpleJson::Parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const JsonParseError& e) {
      // Asserts that an offset is named, not which one.
      EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos) << text;
    }
  }
  // 2010 open brackets pass the depth limit before the text runs out.
  std::string deep(SimpleJson::kMaxDepth + 10, '[');
  EXPECT_THROW(SimpleJson::Parse(deep), JsonParseError);
  // Well-formed JSON, refused just because the top level is no object.
  EXPECT_THROW(SimpleJson::TextToDictionary("[1]"), JsonParseError);
}

TEST(SimpleJson, WriterOutputReadsBackToTheSameValues) {
  JsonValue obj = JsonValue::MakeObject();
  obj.Add("s", JsonValue::MakeString("tab\tquote\"back\\ctl\x01 \xC3\xA9"));
  obj.Add("i", JsonValue::MakeInt(-42));
  // A whole-number float is the telling case: spelled "7" it would read back as an Int.
  obj.Add("f", JsonValue::MakeFloat(7));
  obj.Add("g", JsonValue::MakeFloat(0.1));
  obj.Add("inf", JsonValue::MakeFloat(-HUGE_VAL));
  JsonValue arr = JsonValue::MakeArray();
  arr.Push(JsonValue::MakeBool(false));
  arr.Push(JsonValue());
  obj.Add("a", std::move(arr));

  std::string text = SimpleJson::ToText(obj);
  EXPECT_NE(text.find("\"f\":7.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\\u0001"), std::string::npos) << text;
  JsonValue back = SimpleJson::Parse(text);
  EXPECT_EQ(back.Find("s")->AsString(), obj.Find("s")->AsString());
  EXPECT_EQ(back.Find("i")->kind(), JsonKind::Int);
  EXPECT_EQ(back.Find("f")->kind(), JsonKind::Float);
  EXPECT_EQ(back.Find("g")->AsNumber(), 0.1);
  EXPECT_EQ(back.Find("inf")->AsNumber(), -HUGE_VAL);
  // Writing the re-read tree again also covers the member order and the array with its false and
  // null.
  EXPECT_EQ(SimpleJson::ToText(back), text);
}

TEST(SimpleJson, ViewWalksTheTree) {
  JsonValue doc = SimpleJson::Parse("{\"k\":[1,2.5,\"x\"]}");
  // The view keeps a pointer to doc, so the tree needs a name and must live as long as the view.
  SimpleJsonView view(doc);
  std::string scratch;
  JsonView::Node root = view.Root();
  ASSERT_EQ(view.Kind(root), JsonKind::Object);
  ASSERT_EQ(view.Count(root), 1u);
  EXPECT_EQ(view.Key(root, 0, scratch), "k");
  JsonView::Node arr = view.Member(root, 0);
  ASSERT_EQ(view.Count(arr), 3u);
  EXPECT_EQ(view.Int(view.Element(arr, 0)), 1);
  EXPECT_EQ(view.Kind(view.Element(arr, 1)), JsonKind::Float);
  EXPECT_EQ(view.String(view.Element(arr, 2), scratch), "x");
}

}  // namespace
}  // namespace platform::ink
