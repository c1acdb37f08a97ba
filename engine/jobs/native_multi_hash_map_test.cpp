/*
 * Checks that the multi-map returns a key's values in insertion order, through growth, bucket
 * collisions, clearing, moving and concurrent reads. Most tests fill a map with i % n as the key
 * and i as the value, so the expected list for key k is k, k + n, k + 2n and so on. The job tests
 * finish all adding before they schedule, because readers follow the storage without any lock.
 */
#include "engine/jobs/native_multi_hash_map.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/jobs/job_system.h"

namespace engine {
namespace {

// Walks one key with the first/next pair and keeps the order in which the map yields values. An
// absent key fails the first lookup, so the result is empty.
std::vector<int> ValuesOf(const NativeMultiHashMap<int, int>& map, int key) {
  std::vector<int> out;
  NativeMultiHashMap<int, int>::Iterator it;
  int v = 0;
  for (bool ok = map.TryGetFirstValue(key, v, it); ok; ok = map.TryGetNextValue(v, it)) out.push_back(v);
  return out;
}

// Every key lands in the same bucket: the chains mix keys.
struct OneBucket {
  // With hash 0, masking selects bucket 0 at any table size, so growing never separates the keys
  // and only the key comparison in the chain walk does.
  size_t operator()(int) const { return 0; }
};

TEST(NativeMultiHashMap, AKeysValuesComeBackInTheOrderAdded) {
  NativeMultiHashMap<int, int> map(100);
  map.Add(7, 70);
  map.Add(3, 30);
  map.Add(7, 71);
  map.Add(7, 72);
  EXPECT_EQ(ValuesOf(map, 7), (std::vector<int>{70, 71, 72}));
  EXPECT_EQ(ValuesOf(map, 3), (std::vector<int>{30}));
  EXPECT_TRUE(ValuesOf(map, 5).empty());
  EXPECT_TRUE(map.ContainsKey(3));
  EXPECT_FALSE(map.ContainsKey(5));
  EXPECT_EQ(map.CountValuesForKey(7), 3u);
  EXPECT_EQ(map.Count(), 4u);
}

TEST(NativeMultiHashMap, KeysSharingABucketStayApart) {
  NativeMultiHashMap<int, int, OneBucket> map(4);
  // Capacity 4 doubles to 8 at the fifth add and to 16 at the ninth, so the shared chain is
  // rebuilt twice while keys 0, 1 and 2 alternate in it.
  for (int i = 0; i < 12; ++i) map.Add(i % 3, i);
  NativeMultiHashMap<int, int, OneBucket>::Iterator it;
  std::vector<int> ones;
  int v = 0;
  for (bool ok = map.TryGetFirstValue(1, v, it); ok; ok = map.TryGetNextValue(v, it)) ones.push_back(v);
  EXPECT_EQ(ones, (std::vector<int>{1, 4, 7, 10}));
  EXPECT_GE(map.Capacity(), 12u);
}

TEST(NativeMultiHashMap, GrowingKeepsEveryValueAndItsOrder) {
  NativeMultiHashMap<int, int> map(4);
  for (int i = 0; i < 1000; ++i) map.Add(i % 17, i);
  EXPECT_EQ(map.Count(), 1000u);
  for (int k = 0; k < 17; ++k) {
    std::vector<int> expected;
    for (int i = k; i < 1000; i += 17) expected.push_back(i);
    ASSERT_EQ(ValuesOf(map, k), expected) << "key " << k;
  }
}

TEST(NativeMultiHashMap, ClearKeepsStorageAndDisposeReleasesOnce) {
  NativeMultiHashMap<int, int> map(8);
  map.Add(1, 1);
  map.Clear();
  EXPECT_EQ(map.Count(), 0u);
  EXPECT_FALSE(map.ContainsKey(1));
  // Capacities below 4 are raised to 4, so 8 is used as given, and Clear resets only the buckets
  // and the count.
  EXPECT_EQ(map.Capacity(), 8u);
  map.Add(1, 2);
  EXPECT_EQ(ValuesOf(map, 1), (std::vector<int>{2}));

  NativeMultiHashMap<int, int> owner = std::move(map);
  EXPECT_FALSE(map.IsCreated());
  // Lookups on a map that is not created report a miss, while Add on it throws.
  EXPECT_FALSE(map.ContainsKey(1));
  EXPECT_THROW(map.Add(1, 1), std::logic_error);
  owner.Dispose();
  EXPECT_FALSE(owner.IsCreated());
  EXPECT_THROW(owner.Dispose(), std::logic_error);
}

TEST(NativeMultiHashMap, JobsReadItTogether) {
  NativeMultiHashMap<int, int> map(64);
  for (int i = 0; i < 64; ++i) map.Add(i % 8, i);
  JobSystem::SetWorkerCount(3);
  std::vector<int> sums(8);
  // The body captures by reference, so Complete must return before the map or the sums go away.
  // Index k writes only sums[k], so no two indices share an element.
  JobSystem::ScheduleParallelFor(8, 1, [&](int k) {
    for (int v : ValuesOf(map, k)) sums[static_cast<size_t>(k)] += v;
  }).Complete();
  JobSystem::Reset();
  // Key k holds k, k + 8, up to k + 56, which sums to 8k + 8 * (0 + ... + 7) = 8k + 224. For k = 3
  // that is 248.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(sums[static_cast<size_t>(k)], 8 * k + 8 * 7 * 8 / 2);
}

TEST(NativeMultiHashMap, AReadOnlyViewAnswersLikeTheMapInsideJobs) {
  NativeMultiHashMap<int, int, OneBucket> map(8);
  for (int i = 0; i < 40; ++i) map.Add(i % 5, i);  // grows past the capacity before the view is taken
  // The view holds raw pointers to the arrays of this moment. Growing replaces those arrays, so a
  // view taken before the loop would point at freed storage.
  const auto view = map.AsReadOnly();
  EXPECT_TRUE(view.IsCreated());
  EXPECT_EQ(view.Count(), 40u);
  EXPECT_EQ(view.CountValuesForKey(3), 8u);
  EXPECT_FALSE(view.ContainsKey(5));
  JobSystem::SetWorkerCount(3);
  std::vector<std::vector<int>> seen(5);
  // Copying the view into the body copies pointers, not entries, so the map still has to outlive
  // the jobs.
  JobSystem::ScheduleParallelFor(5, 1, [view, &seen](int k) {
    NativeMultiHashMap<int, int, OneBucket>::Iterator it;
    int v = 0;
    for (bool ok = view.TryGetFirstValue(k, v, it); ok; ok = view.TryGetNextValue(v, it))
      seen[static_cast<size_t>(k)].push_back(v);
  }).Complete();
  JobSystem::Reset();
  for (int k = 0; k < 5; ++k) {
    std::vector<int> expected;
    for (int i = k; i < 40; i += 5) expected.push_back(i);
    EXPECT_EQ(seen[static_cast<size_t>(k)], expected) << "key " << k;
  }
  // A default view has null arrays; its lookups test the created flag first and return before
  // reading them.
  const NativeMultiHashMap<int, int>::ReadOnly none;
  int v = 0;
  NativeMultiHashMap<int, int>::Iterator it;
  EXPECT_FALSE(none.TryGetFirstValue(1, v, it));
  EXPECT_FALSE((NativeMultiHashMap<int, int>().AsReadOnly().ContainsKey(1)));
}

}  // namespace
}  // namespace engine
