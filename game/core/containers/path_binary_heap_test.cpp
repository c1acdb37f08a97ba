/*
 * Runs the growable heap and the fixed-array heap through the same ordering tests by wrapping each
 * in an adapter with identical operations. Typed tests then check pop order, tie handling and the
 * heap rule after random steps, reading the raw storage where the exact layout matters. The plain
 * tests below cover what differs between the two: how an empty heap, a full array or a missing
 * node is answered, and how a node is found again after its cost has been lowered.
 */
#include "game/core/containers/path_binary_heap.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/containers/path_binary_heap_struct.h"

namespace game {
namespace {

// A node of the path search: ordered by cost only, so equal costs show the tie rules.
struct Node {
  float cost = 0;
  int id = 0;
  // Identity is the id alone, so a node still matches after its cost changes; the heaps order
  // through ByCost and do not use this.
  bool operator==(const Node& o) const { return id == o.id; }
};
struct ByCost {
  int operator()(const Node& a, const Node& b) const { return a.cost < b.cost ? -1 : (a.cost > b.cost ? 1 : 0); }
};

std::vector<int> Ids(const std::vector<Node>& nodes) {
  std::vector<int> ids;
  for (auto& n : nodes) ids.push_back(n.id);
  return ids;
}

// Both heaps behind one face, so each ordering test runs on both.
struct ListHeap {
  // The capacity of 4 is only a reservation; the random test grows this heap far beyond it.
  PathBinaryHeap<Node, ByCost> heap{4};
  void Add(Node n) { heap.Add(n); }
  Node Pop() { return heap.Pop(); }
  int Count() const { return heap.Count(); }
  bool Verify() const { return heap.Verify(); }
  std::vector<Node> Storage() const { return heap.heapData; }
};
struct ArrayHeap {
  // Must be declared before heap: members are initialised in declaration order, and the heap takes
  // its span from this array. The 256 slots leave room for the 200 elements the random test
  // allows.
  engine::NativeArray<Node> array{256};
  PathBinaryHeapStruct<Node, ByCost> heap{array};
  void Add(Node n) { heap.Add(n); }
  Node Pop() { return heap.Pop(); }
  int Count() const { return heap.Count(); }
  bool Verify() const { return heap.Verify(); }
  // Copies just the first count slots, since popped elements leave stale values behind them in the
  // array.
  std::vector<Node> Storage() const { return {heap.heapData.begin(), heap.heapData.begin() + heap.count}; }
};

template <typename H>
class BinaryHeaps : public ::testing::Test {};
using HeapKinds = ::testing::Types<ListHeap, ArrayHeap>;
TYPED_TEST_SUITE(BinaryHeaps, HeapKinds);

TYPED_TEST(BinaryHeaps, PopsInOrderOfCost) {
  TypeParam h;
  int id = 0;
  for (float c : {5.f, 3.f, 8.f, 3.f}) h.Add({c, id++});
  std::vector<float> popped;
  while (h.Count()) popped.push_back(h.Pop().cost);
  EXPECT_EQ(popped, (std::vector<float>{3, 3, 5, 8}));
}

TYPED_TEST(BinaryHeaps, StaysOrderedThroughRandomAddsAndPops) {
  TypeParam h;
  // The fixed seed makes every run repeat the same sequence, so a failing step can be reproduced.
  std::mt19937 rng(7);
  std::vector<float> mirror;
  for (int step = 0; step < 2000; ++step) {
    // Below 200 elements about two steps in three add. An empty mirror forces an add before rng is
    // consulted, so the other branch never pops an empty heap.
    if (mirror.size() < 200 && (mirror.empty() || rng() % 3)) {
      // Only 50 distinct costs for up to 200 elements force many ties. Their order of leaving is
      // undefined, so the pops are compared by cost and not by id.
      float c = static_cast<float>(rng() % 50);
      h.Add({c, step});
      mirror.push_back(c);
    } else {
      auto smallest = std::min_element(mirror.begin(), mirror.end());
      ASSERT_EQ(h.Pop().cost, *smallest);
      mirror.erase(smallest);
    }
    ASSERT_EQ(h.Count(), static_cast<int>(mirror.size()));
    ASSERT_TRUE(h.Verify());
  }
}

TYPED_TEST(BinaryHeaps, TiesKeepTheParentAndPreferTheLeftChild) {
  TypeParam h;
  h.Add({0, 1});
  h.Add({1, 2});
  h.Add({1, 3});
  h.Add({1, 4});  // equal to its parent 2: stays below it
  EXPECT_EQ(Ids(h.Storage()), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(h.Pop().id, 1);
  // 4 moved to the root; neither child is strictly smaller, so it stays.
  EXPECT_EQ(Ids(h.Storage()), (std::vector<int>{4, 2, 3}));

  TypeParam g;
  for (auto n : {Node{0, 1}, Node{2, 2}, Node{2, 3}, Node{5, 4}}) g.Add(n);
  g.Pop();  // 5 sinks; its children tie, and the left one is taken
  EXPECT_EQ(Ids(g.Storage()), (std::vector<int>{2, 4, 3}));
}

TEST(PathBinaryHeap, VerifyFindsAParentGreaterThanItsChild) {
  PathBinaryHeap<int> heap(8);
  for (int v : {1, 2, 3, 4, 5}) heap.Add(v);
  EXPECT_TRUE(heap.Verify());
  heap.heapData[1] = 9;  // now greater than its child at position 3
  EXPECT_FALSE(heap.Verify());

  engine::NativeArray<int> array(8);
  PathBinaryHeapStruct<int> fixed(array);
  for (int v : {1, 2, 3, 4}) fixed.Add(v);
  // The heap works directly on the caller's array, so this write breaks its order: 9 now sits
  // above the 4 at position 3.
  array[1] = 9;
  EXPECT_FALSE(fixed.Verify());
  fixed.count = 1;  // positions beyond count are not checked
  EXPECT_TRUE(fixed.Verify());
}

TEST(PathBinaryHeap, FailuresOnAnEmptyHeapOrAMissingNode) {
  PathBinaryHeap<int> heap(0);
  EXPECT_THROW(heap.Peek(), std::out_of_range);
  EXPECT_THROW(heap.Pop(), std::out_of_range);
  heap.Add(1);
  EXPECT_THROW(heap.ReduceNodeValue(2), std::out_of_range);
  EXPECT_THROW(heap.OnUpdateNode(1), std::logic_error);
  EXPECT_THROW(heap.Item(1), std::out_of_range);
  heap.Clear();
  EXPECT_EQ(heap.Count(), 0);
}

TEST(PathBinaryHeap, ReduceNodeValueSiftsTheNodeUp) {
  std::vector<Node> nodes = {{5, 0}, {6, 1}, {7, 2}, {8, 3}};
  // The heap stores pointers, and the default comparer would order them by address. This one
  // orders them by the cost they point to.
  auto byCost = [&](Node* a, Node* b) { return ByCost()(*a, *b); };
  PathBinaryHeap<Node*, decltype(byCost)> heap(4, byCost);
  for (auto& n : nodes) heap.Add(&n);
  // The heap cannot notice a cost changed through the pointer, so ReduceNodeValue must follow
  // before the order is relied on. The node climbs from position 3 past 6 at position 1 and 5 at
  // the root.
  nodes[3].cost = 1;
  heap.ReduceNodeValue(&nodes[3]);
  EXPECT_EQ(heap.Peek(), &nodes[3]);
  EXPECT_TRUE(heap.Verify());
}

TEST(PathBinaryHeap, ExistsAndFindSearchInStorageOrder) {
  PathBinaryHeap<Node, ByCost> heap(4);
  for (auto n : {Node{1, 10}, Node{4, 11}, Node{2, 12}}) heap.Add(n);
  auto above1 = [](const Node& n) { return n.cost > 1; };
  EXPECT_TRUE(heap.Exists(above1));
  // Storage holds costs 1, 4, 2, so the search stops at id 11 with cost 4 although id 12 is
  // cheaper.
  EXPECT_EQ(heap.Find(above1)->id, 11);
  EXPECT_FALSE(heap.Find([](const Node& n) { return n.cost > 9; }).has_value());
  EXPECT_FALSE(heap.Exists(PathBinaryHeap<Node, ByCost>::ExistsDelegate([](const Node&) { return false; })));
}

TEST(PathBinaryHeapStruct, EmptyHeapReadsStalePositionZero) {
  engine::NativeArray<int> array(4);
  PathBinaryHeapStruct<int> heap(array);
  heap.Add(7);
  heap.Add(9);
  EXPECT_EQ(heap.Pop(), 7);
  EXPECT_EQ(heap.Pop(), 9);
  EXPECT_EQ(heap.Count(), 0);
  // The previous Pop lowered count to 0 and copied slot 0 onto itself, which is why 9 is still
  // there.
  EXPECT_EQ(heap.Pop(), 9);  // the stale value, and nothing changes
  EXPECT_EQ(heap.Count(), 0);
  EXPECT_EQ(heap.Peek(), 9);
  heap.Clear();
  // Find is bounded by count, so it ignores the stale 9 and returns the default int, 0.
  EXPECT_EQ(heap.Find([](int) { return true; }), 0);

  engine::NativeArray<int> none(0);
  PathBinaryHeapStruct<int> zero(none);
  EXPECT_THROW(zero.Pop(), std::out_of_range);
}

TEST(PathBinaryHeapStruct, RefusesToGrowPastItsArray) {
  engine::NativeArray<int> array(2);
  PathBinaryHeapStruct<int> heap(array);
  heap.Add(2);
  heap.Add(1);
  // The capacity check precedes the write and the increment, so the failed Add leaves both
  // elements and their order intact.
  EXPECT_THROW(heap.Add(0), std::out_of_range);
  EXPECT_EQ(heap.Count(), 2);
  EXPECT_TRUE(heap.Verify());
}

TEST(PathBinaryHeapStruct, ReduceNodeValueByPredicate) {
  engine::NativeArray<Node> array(8);
  PathBinaryHeapStruct<Node, ByCost> heap(array);
  for (auto n : {Node{5, 0}, Node{6, 1}, Node{7, 2}, Node{8, 3}}) heap.Add(n);
  for (auto& n : heap.heapData.first(heap.count))
    if (n.id == 3) n.cost = 1;
  heap.ReduceNodeValue([](const Node& n) { return n.id == 3; });
  EXPECT_EQ(heap.Peek().id, 3);
  EXPECT_TRUE(heap.Verify());
  heap.ReduceNodeValue([](const Node& n) { return n.id == 99; });  // none: nothing happens
  EXPECT_TRUE(heap.Exists([](const Node& n) { return n.id == 2; }));
  EXPECT_EQ(heap.Find([](const Node& n) { return n.cost > 5; }).id, 2);  // storage order: 3, 0, 2, 1
  // No node matches, so this id 0 belongs to a default Node, not to the stored node with id 0 and
  // cost 5. A caller cannot tell the two apart by id.
  EXPECT_EQ(heap.Find([](const Node& n) { return n.cost > 60; }).id, 0);
  EXPECT_THROW(heap.OnUpdateNode(Node{}), std::logic_error);
}

TEST(PathBinaryHeap, IndexArithmetic) {
  // The parent of 0 is 0 because -1 / 2 truncates towards zero in int. For 6, (6 - 1) / 2 gives 2,
  // whose right child is 6 again.
  struct Case {
    int i, parent, left, right;
  } cases[] = {{0, 0, 1, 2}, {1, 0, 3, 4}, {2, 0, 5, 6}, {3, 1, 7, 8}, {6, 2, 13, 14}};
  for (auto& c : cases) {
    EXPECT_EQ(PathBinaryHeap<int>::ParentIndex(c.i), c.parent);
    EXPECT_EQ(PathBinaryHeap<int>::LeftIndex(c.i), c.left);
    EXPECT_EQ(PathBinaryHeap<int>::RightIndex(c.i), c.right);
    EXPECT_EQ(PathBinaryHeapStruct<int>::ParentIndex(c.i), c.parent);
    EXPECT_EQ(PathBinaryHeapStruct<int>::LeftIndex(c.i), c.left);
    EXPECT_EQ(PathBinaryHeapStruct<int>::RightIndex(c.i), c.right);
  }
}

}  // namespace
}  // namespace game
