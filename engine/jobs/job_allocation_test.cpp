// Scheduling in a steady frame allocates nothing: the leg-contact and drone batches schedule
// jobs every frame. Counts every allocation made on any thread while a window is open.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/jobs/job_system.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

class JobAllocations : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { JobSystem::SetWorkerCount(GetParam()); }
  void TearDown() override { JobSystem::Reset(); }
};

// One frame of the game's pattern: a batch of casts, a small job after it, a release job
// after that, combined and completed later in the frame.
void Frame(float* hits, float* angles, std::atomic<int>& sink) {
  JobHandle casts = JobSystem::ScheduleParallelFor(100, 10, [hits](int i) { hits[i] = static_cast<float>(i); });
  JobHandle calc = JobSystem::Schedule([hits, angles] { angles[0] = hits[99]; }, casts);
  JobHandle other = JobSystem::Schedule([&sink] { sink.fetch_add(1); });
  JobHandle both = JobHandle::CombineDependencies(calc, other);
  JobHandle::ScheduleBatchedJobs();
  both.Complete();
}

TEST_P(JobAllocations, ASteadyStreamOfJobsAllocatesNothing) {
  float hits[100] = {};
  float angles[2] = {};
  std::atomic<int> sink{0};
  for (int i = 0; i < 20; ++i) Frame(hits, angles, sink);  // warm up the job table

  const long allocations = aerie::testing::AllocationsDuring([&] {
    for (int i = 0; i < 500; ++i) Frame(hits, angles, sink);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(angles[0], 99.0f);
  EXPECT_EQ(sink.load(), 520);
}

TEST_P(JobAllocations, ABodyTooLargeForTheInlineStorageStillRuns) {
  struct Big {
    char bytes[JobFunction::kInlineSize + 8];
  } big{};
  big.bytes[sizeof(big.bytes) - 1] = 7;
  int seen = 0;
  JobHandle h = JobSystem::Schedule([big, &seen] { seen = big.bytes[sizeof(big.bytes) - 1]; });
  h.Complete();
  EXPECT_EQ(seen, 7);
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobAllocations, ::testing::Values(0, 3),
                         [](const auto& info) { return "Workers" + std::to_string(info.param); });

}  // namespace
}  // namespace engine
