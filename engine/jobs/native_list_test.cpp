/*
 * Checks ownership, index bounds and storage reuse of NativeArray and NativeList with int
 * elements. Each test builds its own container, so no test relies on another having run. Several
 * tests read a container after moving from it on purpose: the move hands its buffer to the new
 * owner and leaves the source not created.
 */
#include "engine/jobs/native_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/jobs/native_array.h"

namespace engine {
namespace {

TEST(NativeArray, StartsClearedAndHasOneOwner) {
  NativeArray<int> a(4, Allocator::TempJob);
  ASSERT_TRUE(a.IsCreated());
  for (int v : a.AsSpan()) EXPECT_EQ(v, 0);
  a[3] = 9;
  NativeArray<int> b = std::move(a);
  EXPECT_FALSE(a.IsCreated());
  EXPECT_EQ(a.Length(), 0u);
  EXPECT_EQ(b[3], 9);
  EXPECT_EQ(b.GetAllocator(), Allocator::TempJob);
  EXPECT_THROW(b[4], std::out_of_range);
  b.Dispose();
  EXPECT_FALSE(b.IsCreated());
  EXPECT_THROW(b.Dispose(), std::logic_error);
  EXPECT_THROW(a.Dispose(), std::logic_error);
  EXPECT_THROW(NativeArray<int>().Dispose(), std::logic_error);
}

TEST(NativeArray, CopyFromNeedsTheSameLength) {
  NativeArray<int> a(3);
  const int three[] = {4, 5, 6};
  a.CopyFrom(three);
  EXPECT_EQ(a[0], 4);
  EXPECT_EQ(a[2], 6);
  const int two[] = {1, 2};
  EXPECT_THROW(a.CopyFrom(two), std::invalid_argument);
  // A copy that wrote before checking the length would leave 1 here instead of 4.
  EXPECT_EQ(a[0], 4);
}

TEST(NativeList, ClearKeepsTheCapacitySoRefillingAllocatesNothing) {
  NativeList<int> list(64);
  EXPECT_EQ(list.Capacity(), 64u);
  for (int i = 0; i < 64; ++i) list.Add(i);
  // The 64 refills fit exactly, since Add grows only when the length already equals the capacity.
  // An unchanged address shows that Clear and the refill kept the same buffer.
  const int* storage = list.data();
  list.Clear();
  EXPECT_EQ(list.Length(), 0u);
  for (int i = 0; i < 64; ++i) list.Add(i * 2);
  EXPECT_EQ(list.data(), storage);
  EXPECT_EQ(list[63], 126);
  EXPECT_THROW(list[64], std::out_of_range);
}

TEST(NativeList, GrowsPastItsCapacityKeepingItsElements) {
  // With capacity 0 there is no buffer at all, so the first Add grows to max(0 * 2, 4) = 4. Later
  // growths give 8, 16, 32 and 64, so 37 elements survive five growths.
  NativeList<int> list(0);
  for (int i = 0; i < 37; ++i) list.Add(i);
  ASSERT_EQ(list.Length(), 37u);
  EXPECT_GE(list.Capacity(), 37u);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(list[static_cast<size_t>(i)], i);
}

TEST(NativeList, RemoveAtSwapBackMovesTheLastElementIn) {
  NativeList<int> list(4);
  for (int v : {10, 20, 30, 40}) list.Add(v);
  list.RemoveAtSwapBack(1);
  ASSERT_EQ(list.Length(), 3u);
  EXPECT_EQ(list[0], 10);
  EXPECT_EQ(list[1], 40);
  EXPECT_EQ(list[2], 30);
  // Index 2 is now the last element, so it is moved onto itself before the length drops to 2. The
  // same index is then out of range.
  list.RemoveAtSwapBack(2);
  EXPECT_EQ(list.Length(), 2u);
  EXPECT_THROW(list.RemoveAtSwapBack(2), std::out_of_range);
}

TEST(NativeList, DisposeOnceAndOnlyWhileOwned) {
  NativeList<int> list(8);
  list.Add(1);
  NativeList<int> owner = std::move(list);
  EXPECT_FALSE(list.IsCreated());
  EXPECT_THROW(list.Add(2), std::logic_error);
  EXPECT_THROW(list.Dispose(), std::logic_error);
  owner.Dispose();
  EXPECT_FALSE(owner.IsCreated());
  EXPECT_EQ(owner.Length(), 0u);
  EXPECT_THROW(owner.Dispose(), std::logic_error);
}

}  // namespace
}  // namespace engine
