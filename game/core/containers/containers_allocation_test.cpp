// The ring buffer and the heaps allocate nothing in steady use: the flight-path search runs
// its heap inside a worker job, and the histories and the timer queue run every frame.
#include <gtest/gtest.h>

#include "game/core/containers/circular_buffer.h"
#include "game/core/containers/path_binary_heap.h"
#include "game/core/containers/path_binary_heap_struct.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

using aerie::testing::AllocationsDuring;

struct Node {
  float cost;
  int id;
  bool operator<(const Node& o) const { return cost < o.cost; }
};

TEST(ContainersAllocation, HeapOverANativeArrayAllocatesNothing) {
  engine::NativeArray<Node> array(1024);
  PathBinaryHeapStruct<Node> heap(array);
  long count = AllocationsDuring([&] {
    for (int round = 0; round < 50; ++round) {
      for (int i = 0; i < 1000; ++i) heap.Add({static_cast<float>((i * 7919) % 1000), i});
      heap.ReduceNodeValue([](const Node& n) { return n.id == 500; });
      while (heap.Count()) heap.Pop();
    }
  });
  EXPECT_EQ(count, 0);
}

TEST(ContainersAllocation, ListHeapAllocatesNothingWithinItsCapacity) {
  PathBinaryHeap<Node> heap(1024);
  long count = AllocationsDuring([&] {
    for (int round = 0; round < 50; ++round) {
      for (int i = 0; i < 1000; ++i) heap.Add({static_cast<float>((i * 7919) % 1000), i});
      while (heap.Count()) heap.Pop();
    }
  });
  EXPECT_EQ(count, 0);
}

TEST(ContainersAllocation, RingBufferAllocatesNothingAfterConstruction) {
  CircularBuffer<Node> ring(82);
  long count = AllocationsDuring([&] {
    for (int i = 0; i < 10000; ++i) {
      ring.Insert({static_cast<float>(i), i});
      ring.Update().cost += 1;
      ring.Replace(i, ring.Get(-1));
    }
  });
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace game
