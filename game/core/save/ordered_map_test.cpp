#include "game/core/save/ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::GameSave {
namespace {

// Every key in one probe chain: the index must still tell the keys apart by comparing them.
struct OneBucket {
  size_t operator()(int) const noexcept { return 0x1234567800000005ull; }
};

template <typename Map>
std::vector<int> Keys(const Map& m) {
  std::vector<int> out;
  for (const auto& [k, v] : m) out.push_back(k);
  return out;
}

template <typename Map>
void ExpectIndexed(const Map& m, int missing) {
  for (const auto& [k, v] : m) {
    ASSERT_NE(m.Find(k), nullptr) << k;
    EXPECT_EQ(*m.Find(k), k * 10) << k;
  }
  EXPECT_EQ(m.Find(missing), nullptr);
}

template <typename Map>
void GrowEraseAndReload(const char* name) {
  SCOPED_TRACE(name);
  // Below, at and well above the size where the index is built.
  for (int n : {1, 12, 13, 40, 1000}) {
    SCOPED_TRACE(n);
    Map m;
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
      const int key = (i * 7919) % 100003;  // not in key order
      EXPECT_TRUE(m.Insert(key, key * 10));
      order.push_back(key);
    }
    EXPECT_FALSE(m.Insert(order[0], 1));
    EXPECT_EQ(*m.Find(order[0]), order[0] * 10);
    EXPECT_EQ(Keys(m), order);
    ExpectIndexed(m, -1);

    // Erasing from the middle keeps the order of the rest and every look-up.
    m.Erase(order[static_cast<size_t>(n / 2)]);
    order.erase(order.begin() + n / 2);
    EXPECT_EQ(Keys(m), order);
    ExpectIndexed(m, -1);
    m.GetOrAdd(-5) = -50;
    order.push_back(-5);
    EXPECT_EQ(Keys(m), order);
    ExpectIndexed(m, -1);

    // Loading in bulk gives the same map, and still finds a key given twice.
    Map bulk;
    bulk.Reserve(order.size());
    for (int k : order) bulk.AppendUnindexed(k) = k * 10;
    ASSERT_TRUE(bulk.IndexAppended());
    EXPECT_EQ(Keys(bulk), order);
    ExpectIndexed(bulk, -1);
    bulk.GetOrAdd(-7) = -70;
    ExpectIndexed(bulk, -1);
    for (size_t twice : {size_t{0}, order.size() - 1}) {
      Map doubled;
      for (int k : order) doubled.AppendUnindexed(k) = k * 10;
      doubled.AppendUnindexed(order[twice]);
      EXPECT_FALSE(doubled.IndexAppended()) << twice;
    }
  }
}

TEST(OrderedMapTest, LookUpsKeepTheOrderThroughGrowthErasesAndBulkLoads) {
  GrowEraseAndReload<OrderedMap<int, int>>("spread hashes");
  GrowEraseAndReload<OrderedMap<int, int, OneBucket>>("one bucket");
}

TEST(OrderedMapTest, StringKeysAreFoundByView) {
  OrderedMap<std::string, int, StringHash> m;
  for (int i = 0; i < 30; ++i) m.GetOrAdd(std::string_view("field" + std::to_string(i))) = i;
  EXPECT_EQ(*m.Find(std::string_view("field17")), 17);
  EXPECT_EQ(m.Find(std::string_view("field30")), nullptr);
  EXPECT_TRUE(m.Erase(std::string_view("field0")));
  EXPECT_EQ(m.begin()->first, "field1");
  m.Clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.Find(std::string_view("field1")), nullptr);
}

}  // namespace
}  // namespace game::GameSave
