/*
 * Checks the order, completion and error handling of scheduled jobs, both on the calling thread
 * alone and with real workers. With no workers the run order is fixed, so tests can compare
 * recorded names; with workers they compare results, counts and log entries instead. The job
 * system is shared by the whole process, so each fixture sets its worker count first and calls
 * Reset afterwards. Reset also runs jobs that a test left pending, when the locals of the test
 * body are already gone, so such a job may touch only fixture members.
 */
#include "engine/jobs/job_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engine/jobs/native_array.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Waits up to a few seconds for worker threads to finish a job nobody completes.
bool EventuallyCompleted(JobHandle h) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Only polls: Complete would let this thread run the job itself and hide a worker that never
  // picked it up.
  while (!h.IsCompleted()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class ManualJobs : public ::testing::Test {
 protected:
  void SetUp() override { JobSystem::SetWorkerCount(0); }
  void TearDown() override { JobSystem::Reset(); }
  std::vector<std::string> order;
  JobHandle Record(std::string name, JobHandle dep = {}) {
    // The body writes to the fixture without a lock, which holds only while jobs run on one
    // thread. The name is copied because the parameter is gone by the time the job runs.
    return JobSystem::Schedule([this, name] { order.push_back(name); }, dep);
  }
};

TEST_F(ManualJobs, NothingRunsUntilCompletedAndCompleteRunsOnlyWhatTheHandleNeeds) {
  JobHandle a = Record("a");
  JobHandle unrelated = Record("unrelated");
  JobHandle b = Record("b", a);
  JobHandle c = Record("c", b);
  JobHandle::ScheduleBatchedJobs();
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(c.IsCompleted());
  EXPECT_EQ(JobSystem::PendingJobCount(), 4u);

  // c needs b and b needs a, so three of the four jobs run; unrelated stays pending although it
  // was scheduled before b and c.
  c.Complete();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(a.IsCompleted());
  EXPECT_TRUE(c.IsCompleted());
  EXPECT_FALSE(unrelated.IsCompleted());

  c.Complete();  // completing again does nothing
  EXPECT_EQ(order.size(), 3u);
  JobSystem::CompleteAll();
  EXPECT_EQ(order.back(), "unrelated");
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
}

TEST_F(ManualJobs, RunScheduledJobsRunsReadyJobsInTheOrderTheyBecameReady) {
  JobHandle first = Record("first");
  Record("after first", first);
  Record("second");
  JobSystem::RunScheduledJobs();
  // first and second are ready as soon as they are scheduled. The dependent job becomes ready only
  // once first has run, so it queues behind second.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "after first"}));
}

TEST_F(ManualJobs, CompleteRunsADiamondOfDependenciesOnceEachEarliestScheduledFirst) {
  JobHandle root = Record("root");
  JobHandle left = Record("left", root);
  JobHandle right = Record("right", root);
  // The handles are passed with right before left, to show that the run order follows scheduling
  // and not the argument order.
  JobHandle join = Record("join", JobHandle::CombineDependencies(right, left));
  join.Complete();
  EXPECT_EQ(order, (std::vector<std::string>{"root", "left", "right", "join"}));
}

TEST_F(ManualJobs, CombineDependencies) {
  EXPECT_EQ(JobHandle::CombineDependencies(JobHandle{}, JobHandle{}), JobHandle{});
  JobHandle a = Record("a");
  // With one distinct pending handle there is nothing to combine, so that handle itself comes
  // back; empty handles and repeats drop out.
  EXPECT_EQ(JobHandle::CombineDependencies(a, JobHandle{}), a);
  EXPECT_EQ(JobHandle::CombineDependencies(a, a, a), a);

  JobHandle b = Record("b");
  JobHandle both = JobHandle::CombineDependencies(a, b);
  // Two different pending jobs need a handle of their own, which completes only when both have.
  EXPECT_NE(both, a);
  EXPECT_FALSE(both.IsCompleted());
  a.Complete();
  EXPECT_FALSE(both.IsCompleted());
  b.Complete();
  // Nobody called Complete on the combined handle; finishing its last dependency is enough.
  EXPECT_TRUE(both.IsCompleted());

  // Handles that have already completed add nothing to wait for.
  JobHandle fromSpan[] = {a, b, JobHandle{}};
  EXPECT_EQ(JobHandle::CombineDependencies(fromSpan), JobHandle{});
}

TEST_F(ManualJobs, AHandleStaysCompletedWhenItsSlotIsReused) {
  JobHandle old = Record("old");
  old.Complete();
  JobHandle reuse = Record("new");
  // The old handle must keep reporting its own job, even if the new job now occupies the same
  // slot.
  EXPECT_TRUE(old.IsCompleted());
  EXPECT_FALSE(reuse.IsCompleted());
  // Completing the old handle must not run the new job, so the recorded order keeps its single
  // entry.
  old.Complete();
  EXPECT_EQ(order, (std::vector<std::string>{"old"}));
  // A job scheduled after the old handle does not wait for the slot's new job.
  JobHandle after = Record("after old", old);
  after.Complete();
  EXPECT_EQ(order, (std::vector<std::string>{"old", "after old"}));
  EXPECT_FALSE(reuse.IsCompleted());
}

TEST_F(ManualJobs, ABodyThatThrowsIsLoggedAndStillCompletesForItsDependents) {
  LogCapture capture;
  JobHandle bad = JobSystem::Schedule([] { throw std::runtime_error("ray cast table overflow"); });
  JobHandle next = Record("next", bad);
  // Completing the dependent runs the throwing job first; the exception goes to the log and does
  // not leave this call.
  next.Complete();
  EXPECT_TRUE(capture.Contains(LogType::Exception, "ray cast table overflow"));
  EXPECT_TRUE(bad.IsCompleted());
  EXPECT_EQ(order, (std::vector<std::string>{"next"}));
}

TEST_F(ManualJobs, BadSchedulesAreLoggedAndHandBackTheDependency) {
  LogCapture capture;
  JobHandle dep = Record("dep");
  JobHandle h = JobSystem::ScheduleParallelFor(
      -5, 1, [](int) {}, dep);
  // Getting the dependency back lets a caller go on chaining: whatever waits for h still waits for
  // dep.
  EXPECT_EQ(h, dep);
  EXPECT_TRUE(capture.Contains(LogType::Error, "-5"));
  EXPECT_EQ(JobSystem::ScheduleFunction(JobFunction{}, 1, 1, dep), dep);
  EXPECT_TRUE(capture.Contains(LogType::Error, "needs a body"));
}

TEST_F(ManualJobs, AJobReleasesWhatItCapturedWhenItCompletes) {
  // The way jobs hand a native array back: capture it by move, it goes with the body.
  NativeArray<int> results(50);
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  JobHandle release = JobSystem::Schedule([a = std::move(results), keep = std::move(alive)]() mutable {});
  // The move happens when the lambda is built, so the array is empty here before the job has run.
  EXPECT_FALSE(results.IsCreated());
  EXPECT_FALSE(watch.expired());
  release.Complete();
  // The handle is still in scope, so this shows that a handle does not keep the body or its
  // captures alive.
  EXPECT_TRUE(watch.expired());
}

TEST_F(ManualJobs, NestedCompleteInsideAJobRunsTheInnerJob) {
  JobHandle inner = Record("inner");
  JobHandle outer = JobSystem::Schedule([&] {
    // outer was scheduled without a dependency on inner, so inner is still pending here and has to
    // run on this same thread, inside the running job.
    inner.Complete();
    order.push_back("outer");
  });
  outer.Complete();
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(ManualJobs, AThreadCompletingAJobAnotherThreadIsRunningWaitsForIt) {
  std::atomic<bool> started{false}, finished{false};
  JobHandle slow = JobSystem::Schedule([&] {
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finished = true;
  });
  // This thread takes the job, and the loop below holds the test thread until the body has
  // started, so the second Complete meets a job that is already running.
  std::thread runner([&] { slow.Complete(); });
  while (!started) std::this_thread::yield();
  slow.Complete();
  // The flag is set after the sleep, so a Complete that returned early would find it still false.
  EXPECT_TRUE(finished.load());
  JobSystem::CompleteAll();
  runner.join();
}

TEST_F(ManualJobs, SettingTheWorkerCountFromInsideAJobIsRefused) {
  LogCapture capture;
  JobSystem::SetWorkerCount(2);
  JobHandle h = JobSystem::Schedule([] { JobSystem::SetWorkerCount(5); });
  h.Complete();
  EXPECT_TRUE(capture.Contains(LogType::Error, "inside a job"));
  // The refused call leaves the pool as it was, with 2 workers and not 5.
  EXPECT_EQ(JobSystem::WorkerCount(), 2);
  JobSystem::SetWorkerCount(-1);
  EXPECT_TRUE(capture.Contains(LogType::Error, "-1"));
  // A negative count is logged and ends in manual mode.
  EXPECT_TRUE(JobSystem::IsManual());
}

// Batches behave the same with and without worker threads.
class BatchJobs : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { JobSystem::SetWorkerCount(GetParam()); }
  void TearDown() override { JobSystem::Reset(); }
};

TEST_P(BatchJobs, EveryIndexRunsOnceInPiecesOfTheBatchSize) {
  struct Case {
    int length, batch;
  };
  // The cases cover an empty range, exact division (64 by 32), a short last piece (10 by 3 gives
  // 3, 3, 3 and 1), a batch longer than the range, and a batch size of 0, which counts as 1.
  const Case cases[] = {{0, 1}, {1, 1}, {10, 3}, {64, 32}, {100, 32}, {7, 100}, {5, 0}, {1000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " batch " << c.batch);
    // Sized once up front, because atomics cannot be moved when a vector grows.
    std::vector<std::atomic<int>> hits(static_cast<size_t>(c.length));
    std::mutex m;
    std::vector<std::pair<int, int>> pieces;
    JobHandle h = JobSystem::ScheduleBatch(c.length, c.batch, [&](int b, int e) {
      for (int i = b; i < e; ++i) hits[static_cast<size_t>(i)].fetch_add(1);
      // Pieces may end on several threads at once, and the vector, unlike the atomic counters,
      // needs a lock.
      std::lock_guard lock(m);
      pieces.emplace_back(b, e);
    });
    JobHandle::ScheduleBatchedJobs();
    // The body refers to locals of this loop pass, so the job must finish before the pass ends.
    h.Complete();
    EXPECT_TRUE(h.IsCompleted());
    for (int i = 0; i < c.length; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << "index " << i;
    int batch = c.batch < 1 ? 1 : c.batch;
    // Rounds up: length 10 with batch 3 gives 12 / 3 = 4 pieces, and length 0 gives none.
    EXPECT_EQ(pieces.size(), static_cast<size_t>((c.length + batch - 1) / batch));
    // Pieces may finish in any order, so each is checked by itself. For length 10 and batch 3 the
    // last is [9, 10): 9 is a multiple of 3 and its size is min(3, 1) = 1.
    for (auto [b, e] : pieces) {
      EXPECT_EQ(b % batch, 0);
      EXPECT_EQ(e - b, std::min(batch, c.length - b));
    }
  }
}

TEST_P(BatchJobs, ParallelForThenDependentJobSeesEveryResult) {
  std::vector<int> values(500);
  // No lock is needed, as each index writes only its own element.
  JobHandle fill = JobSystem::ScheduleParallelFor(500, 16, [&](int i) { values[static_cast<size_t>(i)] = i * 2; });
  long long sum = -1;
  JobHandle total = JobSystem::Schedule(
      [&] {
        sum = 0;
        for (int v : values) sum += v;
      },
      fill);
  total.Complete();
  EXPECT_TRUE(fill.IsCompleted());
  // The values are 0, 2, ... 998, which add up to 249500.
  EXPECT_EQ(sum, 2LL * 499 * 500 / 2);
}

TEST_P(BatchJobs, CompleteAllWaitsForEveryJob) {
  std::atomic<int> ran{0};
  JobHandle prev;
  // Odd jobs wait for the one before and even ones start fresh, which makes 25 separate pairs. The
  // last handle covers only jobs 48 and 49; the others are left to CompleteAll.
  for (int i = 0; i < 50; ++i) prev = JobSystem::Schedule([&] { ran.fetch_add(1); }, i % 2 ? prev : JobHandle{});
  JobHandle handles[] = {prev};
  JobHandle::CompleteAll(handles);
  JobSystem::CompleteAll();
  EXPECT_EQ(ran.load(), 50);
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
}

TEST_P(BatchJobs, AJobWaitingForItselfIsRefusedInsteadOfHanging) {
  LogCapture capture;
  std::atomic<bool> go{false};
  JobHandle self, after;
  // The gate holds self back until both handles it reads by reference have been assigned; a worker
  // could otherwise start it too early.
  JobHandle gate = JobSystem::Schedule([&] {
    while (!go) std::this_thread::yield();
  });
  self = JobSystem::Schedule(
      [&] {
        self.Complete();
        after.Complete();  // after waits for this job
        JobSystem::CompleteAll();
      },
      gate);
  after = JobSystem::Schedule([] {}, self);
  go = true;
  after.Complete();
  // One error for each refused wait: on itself, on a job that depends on it, and on all jobs.
  EXPECT_EQ(capture.Count(LogType::Error), 3u);
  EXPECT_TRUE(capture.Contains(LogType::Error, "cannot wait for itself"));
  EXPECT_TRUE(capture.Contains(LogType::Error, "CompleteAll cannot be called from inside a job"));
  EXPECT_TRUE(self.IsCompleted());
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, BatchJobs, ::testing::Values(0, 1, 4),
                         [](const auto& info) { return "Workers" + std::to_string(info.param); });

class ThreadedJobs : public ::testing::Test {
 protected:
  void SetUp() override { JobSystem::SetWorkerCount(3); }
  void TearDown() override { JobSystem::Reset(); }
};

TEST_F(ThreadedJobs, WorkersFinishJobsThatAreOnlyPolled) {
  std::atomic<bool> ran{false};
  NativeArray<int> route(50);
  std::weak_ptr<int> watch;
  auto token = std::make_shared<int>(1);
  watch = token;
  // The array and the token move into the body, so the token expires only when the body is
  // destroyed.
  JobHandle search = JobSystem::Schedule([&, r = std::move(route), t = std::move(token)]() mutable {
    r[0] = 1;
    ran = true;
  });
  JobHandle::ScheduleBatchedJobs();
  ASSERT_TRUE(EventuallyCompleted(search));
  EXPECT_TRUE(ran.load());
  EXPECT_TRUE(watch.expired()) << "a completed job has released what it held";
}

TEST_F(ThreadedJobs, ManyDependentBatchesProduceTheSerialResult) {
  // Stages ping-pong between two arrays; each batch reads what the previous one wrote, and
  // every tenth stage also waits for a side job through a combined handle.
  constexpr int kSize = 2000, kStages = 150;
  std::vector<int> a(kSize, 0), b(kSize, 0);
  std::atomic<int> sideJobs{0};
  JobHandle prev;
  for (int s = 0; s < kStages; ++s) {
    std::vector<int>& from = s % 2 ? b : a;
    std::vector<int>& to = s % 2 ? a : b;
    // Happens at stages 0, 10, ... 140, so 15 times. At stage 0 prev is still an empty handle and
    // adds nothing to the combination.
    if (s % 10 == 0) {
      JobHandle side = JobSystem::Schedule([&] { sideJobs.fetch_add(1); });
      prev = JobHandle::CombineDependencies(prev, side);
    }
    // from and to are references to a or b, which outlive the loop, so the body may use them after
    // this pass has ended.
    prev = JobSystem::ScheduleParallelFor(
        kSize, 64, [&from, &to](int i) { to[static_cast<size_t>(i)] = from[static_cast<size_t>(i)] + i % 7 + 1; },
        prev);
    // Starts the workers while later stages are still being added, so that scheduling and running
    // overlap.
    if (s % 25 == 0) JobHandle::ScheduleBatchedJobs();
  }
  prev.Complete();
  const std::vector<int>& last = kStages % 2 ? b : a;
  // Each of the 150 stages adds i % 7 + 1, so index 5 ends at 150 * 6 = 900. A stage that started
  // too early would read stale values and miss this.
  for (int i = 0; i < kSize; ++i) ASSERT_EQ(last[static_cast<size_t>(i)], kStages * (i % 7 + 1)) << "index " << i;
  EXPECT_EQ(sideJobs.load(), kStages / 10);
}

TEST_F(ThreadedJobs, SeveralThreadsScheduleAndCompleteAtOnce) {
  constexpr int kThreads = 4, kChains = 40;
  std::vector<std::atomic<int>> counters(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int c = 0; c < kChains; ++c) {
        // t is copied, since these jobs can outlive the thread that scheduled them.
        JobHandle h =
            JobSystem::ScheduleParallelFor(20, 4, [&, t](int) { counters[static_cast<size_t>(t)].fetch_add(1); });
        h = JobSystem::Schedule([&, t] { counters[static_cast<size_t>(t)].fetch_add(1000); }, h);
        if (c % 3 == 0) h.Complete();
      }
    });
  }
  // All scheduling must have ended before CompleteAll, or later chains could be missed.
  for (auto& th : threads) th.join();
  JobSystem::CompleteAll();
  // A chain adds 20 for its batch and 1000 for the job after it, so 40 chains give 40800.
  for (auto& c : counters) EXPECT_EQ(c.load(), kChains * 1020);
}

TEST_F(ThreadedJobs, AJobMayWaitForAnotherJobWithoutHangingThePool) {
  JobSystem::SetWorkerCount(1);
  std::atomic<int> value{0};
  JobHandle outer = JobSystem::Schedule([&] {
    JobHandle inner = JobSystem::Schedule([&] { value = 42; });
    // If outer holds the only worker, inner can finish only because the waiting thread runs it
    // here.
    inner.Complete();
    value = value + 1;
  });
  outer.Complete();
  EXPECT_EQ(value.load(), 43);
}

TEST_F(ThreadedJobs, ChangingTheWorkerCountFinishesWhatWasScheduled) {
  std::atomic<int> ran{0};
  // The handles are dropped at once, which does not cancel the jobs.
  for (int i = 0; i < 20; ++i) JobSystem::Schedule([&] { ran.fetch_add(1); });
  JobSystem::SetWorkerCount(0);
  EXPECT_EQ(ran.load(), 20);
  EXPECT_EQ(JobSystem::PendingJobCount(), 0u);
}

}  // namespace
}  // namespace engine
