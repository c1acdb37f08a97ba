/*
 * Exercises the list and dictionary helpers on small literal containers and compares the whole
 * result, so a wrong order shows as well as a wrong element. The list cases cover removal by
 * swapping, searches for a minimum with ties and empty input, and the logging append. The
 * dictionary case is typed and runs once per map kind, carrying one dictionary through adding,
 * removing and clearing so that each step starts from the lists the previous one left.
 */
#include "game/core/containers/list_utility.h"

#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/core/containers/dictionary_utility.h"

namespace game::ExtensionMethods {
namespace {

TEST(ListUtility, RemoveSwapAtMovesTheLastElementIntoTheGap) {
  // Index 0 shows the swap: 4 leaves the back and fills the gap, giving 4 2 3. Index 3 is the last
  // element, so nothing is moved and the list only shrinks.
  struct Case {
    int index;
    std::vector<int> after;
  } cases[] = {{0, {4, 2, 3}}, {1, {1, 4, 3}}, {3, {1, 2, 3}}};
  for (auto& c : cases) {
    std::vector<int> list = {1, 2, 3, 4};
    ListUtility::RemoveSwapAt(list, c.index);
    EXPECT_EQ(list, c.after);
  }
  std::vector<int> one = {7};
  ListUtility::RemoveSwapAt(one, 0);
  EXPECT_TRUE(one.empty());
  for (int bad : {-1, 3}) {
    std::vector<int> list = {1, 2, 3};
    EXPECT_THROW(ListUtility::RemoveSwapAt(list, bad), std::out_of_range);
    // The bounds check comes before any change, so a refused index leaves the list at its full
    // size.
    EXPECT_EQ(list.size(), 3u);
  }
}

TEST(ListUtility, RemoveSwapFindsTheSameObject) {
  std::string a = "wolf", b = "wolf", c = "goat";
  std::vector<std::string*> list = {&a, &c, &b};
  EXPECT_EQ(ListUtility::RemoveSwap(list, &b), 2);  // equal text, but a different object than a
  EXPECT_EQ(list, (std::vector<std::string*>{&a, &c}));
  EXPECT_EQ(ListUtility::RemoveSwap(list, &a), 0);
  EXPECT_EQ(list, (std::vector<std::string*>{&c}));
  EXPECT_EQ(ListUtility::RemoveSwap(list, &b), -1);
  EXPECT_EQ(list.size(), 1u);
}

TEST(ListUtility, FindMinimumPrefersTheEarlierOfEqualMinima) {
  struct Target {
    int id;
    float distance;
  };
  Target near1{1, 2.0f}, far{2, 9.0f}, near2{3, 2.0f};
  std::vector<Target*> list = {&far, &near1, &near2};
  // The number of parameters picks the overload: a callable taking one element is a
  // ScalarConverter, one taking two is a ComparisonDelegate.
  auto distance = [](Target* t) { return t->distance; };
  auto closer = [](Target* x, Target* y) {
    return x->distance < y->distance ? -1 : (x->distance > y->distance ? 1 : 0);
  };
  EXPECT_EQ(ListUtility::FindMinimum(list, distance), &near1);
  EXPECT_EQ(ListUtility::FindMinimumIndex(list, distance), 1);
  EXPECT_EQ(ListUtility::FindMinimum(list, closer), &near1);
  EXPECT_EQ(ListUtility::FindMinimumIndex(list, closer), 1);

  std::vector<Target*> empty;
  EXPECT_EQ(ListUtility::FindMinimum(empty, distance), nullptr);
  EXPECT_EQ(ListUtility::FindMinimumIndex(empty, distance), -1);
  EXPECT_EQ(ListUtility::FindMinimumIndex(empty, closer), -1);
  std::vector<int> values = {3, -2, 5};
  // The squares are 9, 4 and 25, so the second element wins. The result is the element itself, -2,
  // not its converted value 4.
  EXPECT_EQ(ListUtility::FindMinimum(values, [](int v) { return static_cast<float>(v * v); }), -2);
}

TEST(ListUtility, DebugAddLogsThenAppends) {
  engine::LogCapture capture;
  std::vector<int> list;
  ListUtility::DebugAdd(list, 5);
  EXPECT_EQ(list, std::vector<int>{5});
  EXPECT_TRUE(capture.Contains(engine::LogType::Log, "DebugAdd called"));
}

template <typename Map>
class DictionaryUtilityTest : public ::testing::Test {};
using Maps =
    ::testing::Types<std::map<std::string, std::vector<int>>, std::unordered_map<std::string, std::vector<int>>>;
TYPED_TEST_SUITE(DictionaryUtilityTest, Maps);

TYPED_TEST(DictionaryUtilityTest, ListsPerKey) {
  TypeParam dict;
  DictionaryUtility::ListAdd(dict, std::string("a"), 1);
  DictionaryUtility::ListAdd(dict, std::string("a"), 2);
  DictionaryUtility::ListAdd(dict, std::string("a"), 1);
  DictionaryUtility::ListAdd(dict, std::string("b"), 3);
  EXPECT_EQ(dict["a"], (std::vector<int>{1, 2, 1}));

  DictionaryUtility::ListRemove(dict, std::string("a"), 1);  // only the first equal value
  EXPECT_EQ(dict["a"], (std::vector<int>{2, 1}));
  DictionaryUtility::ListRemove(dict, std::string("b"), 3);  // the last value takes the key with it
  // Absence is tested with count, because dict["b"] would insert an empty list and so create the
  // key it looks for.
  EXPECT_EQ(dict.count("b"), 0u);

  // The list is 2 1 here; the two removals empty it, which is where ListRemove would have erased
  // the key.
  DictionaryUtility::ListRemoveKeep(dict, std::string("a"), 2);
  DictionaryUtility::ListRemoveKeep(dict, std::string("a"), 1);
  ASSERT_EQ(dict.count("a"), 1u);
  EXPECT_TRUE(dict["a"].empty());

  DictionaryUtility::ListAdd(dict, std::string("c"), 4);
  DictionaryUtility::ListClear(dict, std::string("c"));
  ASSERT_EQ(dict.count("c"), 1u);
  EXPECT_TRUE(dict["c"].empty());

  // Absent keys are left absent.
  DictionaryUtility::ListRemove(dict, std::string("x"), 1);
  DictionaryUtility::ListRemoveKeep(dict, std::string("x"), 1);
  DictionaryUtility::ListClear(dict, std::string("x"));
  EXPECT_EQ(dict.count("x"), 0u);
}

}  // namespace
}  // namespace game::ExtensionMethods
