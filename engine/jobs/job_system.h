#pragma once
// The job system: a fixed pool of worker threads running jobs scheduled from any thread.
//
//   auto h = JobSystem::ScheduleParallelFor(count, 32, [&](int i) { out[i] = Cast(in[i]); });
//   auto f = JobSystem::Schedule([&] { Sum(out); }, h);  // runs after every index of h
//   JobHandle::ScheduleBatchedJobs();
//   ...
//   f.Complete();
//
// A job runs once its dependency has completed (CombineDependencies makes one handle of
// several). A batch over an index range is split into pieces of the given batch size (the
// last one shorter), run in parallel by the workers; its handle completes when every index
// has run. A body that throws is logged; the job still counts as completed, so nothing waiting
// on it hangs. A thread waiting in Complete runs pieces of the jobs it waits for meanwhile.
// A job that waits for itself, or for a job that depends on it, is refused with a logged error
// instead of hanging. A job's body is destroyed as soon as the job has run, so a native array
// moved into it is released then.
//
// With 0 worker threads the system is in manual mode: nothing runs by itself. Jobs run on the
// calling thread in Complete (the handle and what it depends on, earliest scheduled first),
// CompleteAll, or RunScheduledJobs. Tests use it to get the same order on every run; a user
// that only polls IsCompleted needs someone to call RunScheduledJobs (once a frame, say).
//
// Scheduling allocates nothing once the system has held as many jobs at a time before, as
// long as a body fits into JobFunction's inline storage.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/jobs/job_function.h"
#include "engine/jobs/job_handle.h"

namespace engine {

class JobSystem {
 public:
  // A job: body() runs once.
  template <typename F>
  static JobHandle Schedule(F&& body, JobHandle dependsOn = {}) {
    static_assert(std::is_invocable_v<std::decay_t<F>&>, "a job body takes no arguments");
    return ScheduleFunction(JobFunction([f = std::forward<F>(body)](int, int) mutable { f(); }), 1, 1, dependsOn);
  }
  // A batch: body(i) runs once for each i in [0, length), in pieces of at least
  // innerloopBatchCount indices, possibly on several threads at once.
  template <typename F>
  static JobHandle ScheduleParallelFor(int length, int innerloopBatchCount, F&& body, JobHandle dependsOn = {}) {
    static_assert(std::is_invocable_v<std::decay_t<F>&, int>, "a batch body takes the index");
    return ScheduleFunction(JobFunction([f = std::forward<F>(body)](int b, int e) mutable {
                              for (int i = b; i < e; ++i) f(i);
                            }),
                            length, innerloopBatchCount, dependsOn);
  }
  // A batch whose body takes each piece whole: body(begin, end) for consecutive pieces
  // covering [0, length).
  template <typename F>
  static JobHandle ScheduleBatch(int length, int minBatchSize, F&& body, JobHandle dependsOn = {}) {
    static_assert(std::is_invocable_v<std::decay_t<F>&, int, int>, "a batch body takes begin and end");
    return ScheduleFunction(JobFunction(std::forward<F>(body)), length, minBatchSize, dependsOn);
  }

  static JobHandle ScheduleFunction(JobFunction body, int length, int batchSize, JobHandle dependsOn);

  // Waits for (manual mode: runs) every scheduled job.
  static void CompleteAll();
  // Manual mode: runs every job that can run now, and those they release, in the order they
  // became ready. With worker threads it only helps them until nothing is ready.
  static void RunScheduledJobs();

  // Completes every job, then restarts the pool with this many workers (0: manual mode).
  // Workers start on the first job scheduled. Refused (logged) from inside a job.
  static void SetWorkerCount(int count);
  static int WorkerCount();
  static bool IsManual() { return WorkerCount() == 0; }
  // One fewer than the hardware threads, at least 1, at most 8.
  static int DefaultWorkerCount();
  // Jobs scheduled and not yet completed.
  static size_t PendingJobCount();
  // Completes every job and goes back to the default worker count; tests call it between cases.
  static void Reset();

 private:
  friend class JobHandle;
  static void Complete(JobHandle h);
  static bool IsCompleted(JobHandle h);
  static JobHandle Combine(std::span<const JobHandle> handles);
  static void Kick();
};

}  // namespace engine
