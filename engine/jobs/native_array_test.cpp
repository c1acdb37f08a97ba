/*
 * Checks who owns a native array's buffer and when it returns to the recycler: through views,
 * moves, disposal and jobs. The tests follow a buffer by its address and by the store's free
 * counts. Those counts are process-wide, so the fixture empties the store before and after a test.
 */
#include "engine/jobs/native_array.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/jobs/job_system.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

// Has trivial members only, as recycling requires, and its mixed field sizes leave padding.
struct Cell {
  float f;
  int32_t parent;
  uint8_t state;
};

class NativeArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { NativeBufferRecycler::ReleaseFree(); }
  void TearDown() override {
    // Jobs finish first, since a pending one could still hold buffers that would go back to the
    // store after it was emptied.
    JobSystem::Reset();
    NativeBufferRecycler::ReleaseFree();
  }
};

TEST_F(NativeArrayTest, AReadOnlyViewReadsTheOwnersBufferAndCopiesIntoJobs) {
  NativeArray<int> owner(64);
  for (int i = 0; i < 64; ++i) owner[static_cast<size_t>(i)] = i * 3;
  const NativeArray<int>::ReadOnly view = owner.AsReadOnly();
  EXPECT_TRUE(view.IsCreated());
  EXPECT_EQ(view.Length(), 64u);
  EXPECT_EQ(view.data(), owner.data());
  EXPECT_THROW((void)view[64], std::out_of_range);
  owner[5] = -1;  // the view sees the owner's writes: it holds no copy
  EXPECT_EQ(view[5], -1);

  JobSystem::SetWorkerCount(3);
  std::vector<long> sums(8);
  // The view is copied into the body while the owner stays outside, so Complete has to return
  // before the owner goes away. Index k sums elements k, k + 8, k + 16 and so on, and writes only
  // its own slot.
  JobSystem::ScheduleParallelFor(8, 1, [view, &sums](int k) {
    for (size_t i = static_cast<size_t>(k); i < view.Length(); i += 8) sums[static_cast<size_t>(k)] += view[i];
  }).Complete();
  long total = 0;
  for (long s : sums) total += s;
  // The sum of 3 * i for i up to 63 is 6048; element 5 changed from 15 to -1, which leaves 6032.
  EXPECT_EQ(total, 3 * 63 * 64 / 2 - 15 - 1);

  EXPECT_FALSE(NativeArray<int>::ReadOnly().IsCreated());
  EXPECT_FALSE(NativeArray<int>().AsReadOnly().IsCreated());
}

TEST_F(NativeArrayTest, ARecycledBufferComesBackZeroFilledForTheSameSizeOnly) {
  const Cell* first = nullptr;
  {
    auto a = NativeArray<Cell>::Recycled(100);
    EXPECT_TRUE(a.IsRecycled());
    EXPECT_EQ(a.GetAllocator(), Allocator::TempJob);
    // Fills the buffer with nonzero values, so that reuse without clearing would show up below.
    for (size_t i = 0; i < a.Length(); ++i) a[i] = Cell{1.5f, 7, 2};
    first = a.data();
    a.Dispose();
    EXPECT_FALSE(a.IsCreated());
  }
  // Still one after the scope has ended: the destructor of a disposed array gives nothing back a
  // second time.
  EXPECT_EQ(NativeBufferRecycler::FreeBufferCount(), 1u);
  EXPECT_EQ(NativeBufferRecycler::FreeBytes(), 100 * sizeof(Cell));

  auto other = NativeArray<Cell>::Recycled(99);  // another size makes its own buffer
  EXPECT_NE(other.data(), first);
  auto again = NativeArray<Cell>::Recycled(100);
  EXPECT_EQ(again.data(), first);
  for (size_t i = 0; i < again.Length(); ++i) {
    ASSERT_EQ(again[i].f, 0.0f) << i;
    ASSERT_EQ(again[i].parent, 0) << i;
    ASSERT_EQ(again[i].state, 0) << i;
  }
  // The same byte size serves another element type.
  const void* otherBuffer = other.data();
  other.Dispose();
  // Asks for the byte size of 99 cells, counted in 4-byte integers, so it matches the buffer just
  // returned.
  auto asInts = NativeArray<int32_t>::Recycled(99 * sizeof(Cell) / sizeof(int32_t));
  EXPECT_EQ(static_cast<const void*>(asInts.data()), otherBuffer);
  EXPECT_EQ(asInts[0], 0);
  EXPECT_EQ(NativeBufferRecycler::FreeBufferCount(), 0u);
}

TEST_F(NativeArrayTest, ARecycledBufferGoesBackExactlyOnceWhateverReleasesIt) {
  {
    auto a = NativeArray<int>::Recycled(16);
    NativeArray<int> moved = std::move(a);
    EXPECT_FALSE(a.IsCreated());
    // Moving away leaves the source as not created, so disposing it is an error and the buffer
    // keeps one owner.
    EXPECT_THROW(a.Dispose(), std::logic_error);
    NativeArray<int> target = NativeArray<int>::Recycled(32);
    target = std::move(moved);  // the 32-entry buffer goes back now
    EXPECT_EQ(NativeBufferRecycler::FreeBufferCount(), 1u);
    EXPECT_EQ(target.Length(), 16u);
  }  // the 16-entry buffer goes back with its owner
  EXPECT_EQ(NativeBufferRecycler::FreeBufferCount(), 2u);
  // Buffers of 16 and 32 integers are now free, 48 in total.
  EXPECT_EQ(NativeBufferRecycler::FreeBytes(), 48 * sizeof(int));

  auto empty = NativeArray<int>::Recycled(0);
  // A zero-length array counts as created and can be disposed, but it never takes a buffer, so the
  // free count below stays at 2.
  EXPECT_TRUE(empty.IsCreated());
  EXPECT_EQ(empty.Length(), 0u);
  empty.Dispose();
  EXPECT_EQ(NativeBufferRecycler::FreeBufferCount(), 2u);
}

// The search's pattern: each job makes working arrays of the graph's size, fills them and
// lets them go; once warm, nothing is allocated on any thread.
TEST_F(NativeArrayTest, WarmJobsTakingAndReturningBuffersAllocateNothing) {
  JobSystem::SetWorkerCount(3);
  std::atomic<int> wrong{0};
  auto round = [&] {
    JobHandle h = JobSystem::ScheduleParallelFor(12, 1, [&wrong](int k) {
      auto work = NativeArray<Cell>::Recycled(2000);
      auto order = NativeArray<int32_t>::Recycled(2000);
      for (size_t i = 0; i < work.Length(); ++i) {
        // Earlier jobs left k + 1 here, which is never 0, so a reused buffer that was not cleared
        // is counted as wrong.
        if (work[i].parent != 0 || order[i] != 0) wrong.fetch_add(1);
        work[i].parent = k + 1;
        order[i] = k + 1;
      }
      // A second pass finds out whether another thread was handed the same buffer and wrote its
      // own k meanwhile.
      for (size_t i = 0; i < work.Length(); ++i)
        if (work[i].parent != k + 1 || order[i] != k + 1) wrong.fetch_add(1);
    });
    JobHandle::ScheduleBatchedJobs();
    h.Complete();
  };
  // Warm: the store holds as many buffers of each size as threads can use at once (three
  // workers and the completing thread).
  {
    std::vector<NativeArray<Cell>> cells;
    std::vector<NativeArray<int32_t>> orders;
    // All four pairs are held at once, so none can be reused and eight separate buffers reach the
    // store when the vectors go away.
    for (int i = 0; i < 4; ++i) {
      cells.push_back(NativeArray<Cell>::Recycled(2000));
      orders.push_back(NativeArray<int32_t>::Recycled(2000));
    }
  }
  // These rounds also warm up the job system itself, so the measured rounds start with its storage
  // in place.
  for (int i = 0; i < 20; ++i) round();
  const long allocations = aerie::testing::AllocationsDuring([&] {
    for (int i = 0; i < 200; ++i) round();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(wrong.load(), 0);
  // Four buffers of each size are back and no further one was made.
  EXPECT_EQ(NativeBufferRecycler::FreeBufferCount(), 8u);
}

}  // namespace
}  // namespace engine
