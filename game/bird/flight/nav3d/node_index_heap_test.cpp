// The search's open list against the container it stands for: the same adds, pops and lowered
// keys on a NodeIndexHeap and on a PathBinaryHeapStruct of node indices ordered by the search's
// NodeComparer (whose ReduceNodeValue scans for the node) must leave the same storage after
// every step and pop the same nodes, ties included.
#include "game/bird/flight/nav3d/node_index_heap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/jobs/native_array.h"
#include "game/bird/flight/nav3d/find_path_async_job.h"
#include "game/core/containers/path_binary_heap_struct.h"

namespace game {
namespace {

// The search's per-node record: the key sits inside it.
using Record = AStar3D::FindPathAsyncJob::DynamicNodeData;
using NodeComparer = AStar3D::FindPathAsyncJob::NodeComparer;

struct Pair {
  explicit Pair(int nodes)
      : records(static_cast<size_t>(nodes)),
        storage(static_cast<size_t>(nodes), -7),
        positions(static_cast<size_t>(nodes), -7),
        referenceArray(static_cast<size_t>(nodes)),
        reference(referenceArray, NodeComparer{records.data()}),
        heap(storage, positions, &records[0].F, sizeof(Record)) {}

  void ExpectSameStorage() const {
    ASSERT_EQ(heap.count, reference.Count());
    for (int i = 0; i < heap.count; ++i) {
      ASSERT_EQ(heap.Item(i), reference.Item(i)) << "at " << i;
      ASSERT_EQ(positions[static_cast<size_t>(heap.Item(i))], i);
    }
  }

  std::vector<Record> records;
  std::vector<int32_t> storage;
  std::vector<int32_t> positions;
  engine::NativeArray<int> referenceArray;
  PathBinaryHeapStruct<int, NodeComparer> reference;
  NodeIndexHeap heap;
};

// Random searches' worth of operations. Keys come from a handful of values, so most
// comparisons are ties; each seed is one sequence.
TEST(NodeIndexHeapTest, MakesTheMovesOfTheScanningHeap) {
  for (uint32_t seed : {1u, 2u, 3u, 17u, 99u}) {
    SCOPED_TRACE(seed);
    constexpr int kNodes = 300;
    Pair p(kNodes);
    std::mt19937 rng(seed);
    std::vector<int> state(kNodes, 0);  // 0 never added, 1 open, 2 popped
    std::vector<int> open;
    for (int step = 0; step < 2000; ++step) {
      const int op = static_cast<int>(rng() % 3);
      if (op == 0) {
        const int n = static_cast<int>(rng() % kNodes);
        if (state[static_cast<size_t>(n)] != 0) continue;
        p.records[static_cast<size_t>(n)].F = static_cast<float>(rng() % 6);
        state[static_cast<size_t>(n)] = 1;
        p.heap.Add(n);
        p.reference.Add(n);
      } else if (op == 1 && p.heap.count > 0) {
        const int a = p.heap.Pop(), b = p.reference.Pop();
        ASSERT_EQ(a, b) << "step " << step;
        state[static_cast<size_t>(a)] = 2;
      } else if (op == 2) {
        // Lower the key of some open node (or leave it equal: a decrease by 0 moves nothing).
        std::vector<int> opened;
        for (int i = 0; i < kNodes; ++i)
          if (state[static_cast<size_t>(i)] == 1) opened.push_back(i);
        if (opened.empty()) continue;
        const int n = opened[rng() % opened.size()];
        float& f = p.records[static_cast<size_t>(n)].F;
        f -= static_cast<float>(rng() % 3);
        p.heap.DecreaseKey(n);
        p.reference.ReduceNodeValue([n](int x) { return x == n; });
      }
      ASSERT_NO_FATAL_FAILURE(p.ExpectSameStorage()) << "step " << step;
      ASSERT_TRUE(p.heap.Verify());
      ASSERT_TRUE(p.heap.VerifyAt(p.heap.lastMoved));
    }
    while (p.heap.count > 0) ASSERT_EQ(p.heap.Pop(), p.reference.Pop());
  }
}

// Equal keys: the first added stays at the root, and a lowered key equal to its parent's does
// not pass it.
TEST(NodeIndexHeapTest, TiesKeepTheEarlierEntryOnTop) {
  Pair p(4);
  for (int n : {0, 1, 2, 3}) {
    p.records[static_cast<size_t>(n)].F = 2;
    p.heap.Add(n);
    p.reference.Add(n);
  }
  p.records[3].F = 2;  // "lowered" to the same value
  p.heap.DecreaseKey(3);
  p.reference.ReduceNodeValue([](int x) { return x == 3; });
  p.ExpectSameStorage();
  std::vector<int> popped;
  while (p.heap.count > 0) {
    popped.push_back(p.heap.Pop());
    EXPECT_EQ(popped.back(), p.reference.Pop());
  }
  EXPECT_EQ(popped, (std::vector<int>{0, 3, 2, 1}));
}

TEST(NodeIndexHeapTest, OrderChecksSeeABrokenEntry) {
  Pair p(3);
  for (int n : {0, 1, 2}) {
    p.records[static_cast<size_t>(n)].F = static_cast<float>(n);
    p.heap.Add(n);
  }
  EXPECT_TRUE(p.heap.Verify());
  p.records[2].F = -1;  // lowered without telling the heap
  EXPECT_FALSE(p.heap.Verify());
  EXPECT_FALSE(p.heap.VerifyAt(2));
  EXPECT_FALSE(p.heap.VerifyAt(0));
  EXPECT_TRUE(p.heap.VerifyAt(1));
}

}  // namespace
}  // namespace game
