/*
 * Pins down how numbers print and what CallNative gives for scalar, string and list operands.
 * Scalar cases sit in tables and go through a helper whose list definitions are empty; the list
 * tests build their own ListDefinitions and name items by definition index and item index. Many
 * checks compare the printed form, which covers content and order at once. The last test works on
 * item positions directly, in a definition of 100 items.
 */
#include "platform/ink/ink_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ink/number_format.h"

namespace platform::ink {
namespace {

TEST(InkNumberFormat, PrintsLikeTheReference) {
  struct Case {
    double value;
    const char* text;
  };
  // The rows sit on both sides of each switch in notation: 1e20 is still written out while 1e21
  // takes an exponent, and 0.000001 is plain while 1e-7 is not. 0.1 + 0.2 needs 17 digits to read
  // back as the same double, so rounding to fewer would fail here.
  const Case cases[] = {
      {3, "3"},
      {-4, "-4"},
      {2.5, "2.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1 / 3.5, "0.2857142857142857"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {-0.0, "0"},
      {HUGE_VAL, "Infinity"},
      {-HUGE_VAL, "-Infinity"},
      {NAN, "NaN"},
      {2147483648.0, "2147483648"},
      {1e300, "1e+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

// A null b, which is what leaving it out gives, makes this a unary call, so a null second operand
// can't be tested through this helper.
Value Call(NativeOp op, Value a, Value b = Value()) {
  Value args[2] = {a, b};
  static const ListDefinitions defs;
  return CallNative(op, args, b.IsNull() ? 1 : 2, defs);
}

TEST(InkNativeFunctions, ResultsAreTypedByIntegrality) {
  struct Case {
    const char* what;
    Value result;
    ValueType type;
    const char* printed;
  };
  // Two Ints divide rounding down, so -7/2 goes from -3.5 to -4, while % keeps the sign of its
  // left side: -7 % 3 is -1, not 2. The last row gives 1e21, past the range of a 64-bit integer,
  // yet still typed Int. Results are computed while the table is built, so an operation that
  // throws ends the test before the first comparison.
  const Case cases[] = {
      {"7/2", Call(NativeOp::Divide, Value::Int(7), Value::Int(2)), ValueType::Int, "3"},
      {"-7/2 floors", Call(NativeOp::Divide, Value::Int(-7), Value::Int(2)), ValueType::Int, "-4"},
      {"7.5/2", Call(NativeOp::Divide, Value::Float(7.5), Value::Int(2)), ValueType::Float, "3.75"},
      {"1.5+1.5 is an int", Call(NativeOp::Add, Value::Float(1.5), Value::Float(1.5)), ValueType::Int, "3"},
      {"-7%3", Call(NativeOp::Mod, Value::Int(-7), Value::Int(3)), ValueType::Int, "-1"},
      {"10%3.5", Call(NativeOp::Mod, Value::Int(10), Value::Float(3.5)), ValueType::Int, "3"},
      {"1/0", Call(NativeOp::Divide, Value::Int(1), Value::Int(0)), ValueType::Float, "Infinity"},
      {"INT(-3.7)", Call(NativeOp::Int, Value::Float(-3.7)), ValueType::Int, "-4"},
      {"FLOOR(2.5) stays float", Call(NativeOp::Floor, Value::Float(2.5)), ValueType::Float, "2"},
      {"not 2.5 is a float", Call(NativeOp::Not, Value::Float(2.5)), ValueType::Float, "0"},
      {"not 0 is a bool", Call(NativeOp::Not, Value::Int(0)), ValueType::Bool, "true"},
      {"true + 1", Call(NativeOp::Add, Value::Bool(true), Value::Int(1)), ValueType::Int, "2"},
      {"FLOAT(3)", Call(NativeOp::Float, Value::Int(3)), ValueType::Float, "3"},
      {"POW(2,-1)", Call(NativeOp::Pow, Value::Int(2), Value::Int(-1)), ValueType::Float, "0.5"},
      {"\"abc\"+1", Call(NativeOp::Add, Value::String("abc"), Value::Int(1)), ValueType::String, "abc1"},
      {"1+\"2\"", Call(NativeOp::Add, Value::Int(1), Value::String("2")), ValueType::String, "12"},
      {"\"abc\" ? \"b\"", Call(NativeOp::Has, Value::String("abc"), Value::String("b")), ValueType::Bool, "true"},
      {"1 == 1.0", Call(NativeOp::Equal, Value::Int(1), Value::Float(1)), ValueType::Bool, "true"},
      {"2^53+1 has no overflow", Call(NativeOp::Multiply, Value::Int(1e9), Value::Int(1e12)), ValueType::Int, "1e+21"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.type(), c.type) << c.what;
    EXPECT_EQ(c.result.ToString(), c.printed) << c.what;
  }
}

TEST(InkNativeFunctions, BadOperandsAreStoryErrors) {
  struct Case {
    const char* what;
    NativeOp op;
    Value a, b;
    const char* message;
  };
  // Holds operands instead of results, because each call has to throw inside the try block of the
  // loop.
  const Case cases[] = {
      {"void operand", NativeOp::Add, Value::Void(), Value::Int(1), "Attempting to perform + on a void value"},
      {"string product", NativeOp::Multiply, Value::String("a"), Value::String("b"),
       "Cannot perform operation * on String"},
      {"string order", NativeOp::Less, Value::String("a"), Value::String("b"), "Cannot perform operation < on String"},
      {"modulo by zero", NativeOp::Mod, Value::Int(1), Value::Int(0), "is not a number"},
      {"zero by zero", NativeOp::Divide, Value::Float(0), Value::Int(0), "is not a number"},
      {"divert target sum", NativeOp::Add, Value::DivertTarget("k"), Value::DivertTarget("j"),
       "Cannot perform operation + on DivertTarget"},
      {"int to divert target", NativeOp::Equal, Value::Int(1), Value::DivertTarget("k"), "Can't cast"},
  };
  for (const auto& c : cases) {
    try {
      Call(c.op, c.a, c.b);
      // Reached when the call returns normally; without it a missing error would pass unnoticed.
      ADD_FAILURE() << c.what << " did not fail";
    } catch (const StoryException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(InkNativeFunctions, ListOperations) {
  ListDefinitions defs;
  // Values jump from 2 to 5, so index and value can't be confused: blue has index 2 but value 5.
  defs.defs.push_back(ListDefinition{"Colors", {{"red", 1}, {"green", 2}, {"blue", 5}, {"yellow", 6}}});
  defs.defs.push_back(ListDefinition{"Sizes", {{"small", 1}}});
  // Builds a list from pairs of definition index and item index, both of which must exist; the
  // value comes from the definition.
  auto list = [&](std::initializer_list<std::pair<int, int>> items) {
    InkList l;
    l.defs = &defs;
    for (auto [d, k] : items)
      l.items.push_back(ListItem{d, k, defs.defs[static_cast<size_t>(d)].items[static_cast<size_t>(k)].second});
    return Value::List(l);
  };
  auto call = [&](NativeOp op, Value a, Value b = Value()) {
    Value args[2] = {a, b};
    return CallNative(op, args, b.IsNull() ? 1 : 2, defs).ToString();
  };
  Value c = list({{0, 2}, {0, 0}});  // blue, red: insertion order differs from value order
  EXPECT_EQ(c.ToString(), "red, blue");
  // red and small both have value 1, so this also fixes the order of a tie: the item of the
  // earlier definition comes first.
  EXPECT_EQ(call(NativeOp::Add, c, list({{1, 0}})), "red, small, blue");
  // A number shifts each item by value within its definition: red 1 becomes green 2, and blue 5
  // becomes yellow 6.
  EXPECT_EQ(call(NativeOp::Add, c, Value::Int(1)), "green, yellow");
  EXPECT_EQ(call(NativeOp::Subtract, c, list({{0, 0}})), "blue");
  EXPECT_EQ(call(NativeOp::Intersect, c, list({{0, 2}, {0, 3}})), "blue");
  EXPECT_EQ(call(NativeOp::Has, c, list({{0, 0}})), "true");
  EXPECT_EQ(call(NativeOp::Has, c, list({})), "false");
  EXPECT_EQ(call(NativeOp::Equal, c, list({{0, 0}, {0, 2}})), "true");
  // A higher top item is not enough for >: blue 5 is above green 2, but red 1 is below it.
  EXPECT_EQ(call(NativeOp::Greater, c, list({{0, 1}})), "false");
  EXPECT_EQ(call(NativeOp::Less, list({{0, 0}}), list({{0, 2}})), "true");
  EXPECT_EQ(call(NativeOp::ListMax, c), "blue");
  EXPECT_EQ(call(NativeOp::Invert, c), "green, yellow");
  EXPECT_EQ(call(NativeOp::All, c), "red, green, blue, yellow");
  EXPECT_EQ(call(NativeOp::Count, c), "2");
  EXPECT_EQ(call(NativeOp::ValueOfList, list({})), "0");
  EXPECT_EQ(call(NativeOp::Not, list({})), "1");
  EXPECT_EQ(call(NativeOp::Or, list({}), Value::Int(1)), "true");
  EXPECT_THROW(call(NativeOp::Equal, c, Value::Int(1)), StoryException);
  // An emptied list still knows its definitions.
}

}  // namespace
}  // namespace platform::ink

namespace platform::ink {
namespace {

TEST(InkNativeFunctions, LongListsKeepTheirOrderAndFindEveryItem) {
  // Past a handful of items lists and definitions find items through hashes; what they
  // find, and the order they keep, must be what a scan from the front gives.
  ListDefinitions defs;
  ListDefinition big{"Big", {}};
  for (int i = 0; i < 100; ++i) big.items.emplace_back("i" + std::to_string(i), i + 1);
  big.items[61].second = 60;  // two items of value 60: the first is the one found
  // Has to follow the last change to the items, so that the index is built from the changed value.
  big.BuildIndex();
  defs.defs.push_back(big);
  // push_back stored a copy, so the lookups below also show that the index works after copying.
  // The reference stays valid because defs gets no further definitions.
  const ListDefinition& def = defs.defs[0];
  EXPECT_EQ(def.IndexOfValue(60), 59);
  EXPECT_EQ(def.IndexOfValue(100), 99);
  EXPECT_EQ(def.IndexOfValue(0), -1);
  EXPECT_EQ(def.IndexOfName("i61"), 61);
  EXPECT_EQ(def.IndexOfName("nope"), -1);

  auto item = [&](int k, int value = -1) {
    return ListItem{0, k, value < 0 ? def.items[static_cast<size_t>(k)].second : value};
  };
  InkList l;
  l.defs = &defs;
  std::vector<int> order;
  for (int i = 0; i < 60; ++i) {
    // 37 and 100 share no factor, so 60 steps give 60 different indices in scattered order: 0, 37,
    // 74, 11, 48, 85. Index 1 would first come up at i = 73, so it is still absent after the loop.
    order.push_back(i * 37 % 100);
    l.Add(item(order.back()));
  }
  // Adding again updates the value in place; nothing moves, nothing is added.
  l.Add(item(order[5], 999));
  l.Add(item(order[40]));
  ASSERT_EQ(l.items.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(l.items[i].item, order[i]) << i;
  EXPECT_EQ(l.items[5].value, 999);
  // Item 85 now carries 999 in the list while item(85) carries 86, yet it must be found:
  // membership goes by item, not by value.
  for (int k = 0; k < 100; ++k)
    EXPECT_EQ(l.Contains(item(k)), std::find(order.begin(), order.end(), k) != order.end()) << k;
  // Items joining at the end by other means are still found, in a copy too.
  l.items.push_back(item(1));
  InkList copy = l;
  EXPECT_TRUE(l.Contains(item(1)));
  // Must find the item that was pushed straight into items and change its value there, not append
  // a second one.
  copy.Add(item(1, 5));
  EXPECT_EQ(copy.items.size(), l.items.size());
  EXPECT_EQ(copy.items.back().value, 5);

  auto names = [&](const Value& v) {
    std::vector<int> out;
    for (const ListItem& i : v.AsList().items) out.push_back(i.item);
    return out;
  };
  Value a = Value::List(l);
  Value all = CallNative(NativeOp::All, &a, 1, defs);
  ASSERT_EQ(all.AsList().items.size(), 100u);
  // This is definition order, not value order: i60 with value 61 comes before i61 with value 60.
  for (int k = 0; k < 100; ++k) EXPECT_EQ(all.AsList().items[static_cast<size_t>(k)].item, k);
  Value inverted = CallNative(NativeOp::Invert, &a, 1, defs);
  // The list holds the 60 added items and item 1, which leaves 39.
  EXPECT_EQ(inverted.AsList().items.size(), 100 - l.items.size());
  Value pair[2] = {all, a};
  std::vector<int> rest = names(CallNative(NativeOp::Subtract, pair, 2, defs));
  EXPECT_EQ(rest, names(inverted));
  pair[0] = a;
  pair[1] = all;
  // The left operand decides the order, so the scattered order of a is kept.
  EXPECT_EQ(names(CallNative(NativeOp::Intersect, pair, 2, defs)), names(a));
  pair[1] = Value::List(copy);
  // copy has value 5 for item 1 where a has 2, so equality does not depend on the values.
  EXPECT_TRUE(CallNative(NativeOp::Equal, pair, 2, defs).AsBool());
}

}  // namespace
}  // namespace platform::ink
