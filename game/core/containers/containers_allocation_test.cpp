// The ring buffer and the heaps allocate nothing in steady use: the flight-path search runs
// its heap inside a worker job, and the histories and the timer queue run every frame.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "game/core/containers/circular_buffer.h"
#include "game/core/containers/path_binary_heap.h"
#include "game/core/containers/path_binary_heap_struct.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// The counting operator new hands out malloc'ed memory that the matching delete frees; g++
// cannot see that pairing once both are inlined and would warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Every allocation of this test program goes through here and is counted.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace game {
namespace {

struct Node {
  float cost;
  int id;
  bool operator<(const Node& o) const { return cost < o.cost; }
};

long AllocationsDuring(auto&& work) {
  long before = allocations.load();
  work();
  return allocations.load() - before;
}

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
