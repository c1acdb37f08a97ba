#pragma once
// The handle of a scheduled job. A default handle names no job and reads as completed.
// Handles are plain values: copy them freely, hold them across frames; once the job has
// finished, every copy reads as completed (the job's slot is reused under a new generation).

#include <cstdint>
#include <initializer_list>
#include <span>

namespace engine {

namespace detail {
class JobScheduler;
}

class JobHandle {
 public:
  constexpr JobHandle() = default;

  // Waits until the job and everything it depends on have run. In manual mode (no worker
  // threads) runs them on the calling thread now.
  void Complete() const;
  // Whether the job has finished. Never waits and never runs anything.
  bool IsCompleted() const;

  // A handle that completes once all of the given handles have completed.
  static JobHandle CombineDependencies(JobHandle a, JobHandle b);
  static JobHandle CombineDependencies(JobHandle a, JobHandle b, JobHandle c);
  static JobHandle CombineDependencies(std::span<const JobHandle> handles);
  static void CompleteAll(std::span<const JobHandle> handles);
  static void CompleteAll(std::initializer_list<JobHandle> handles) {
    CompleteAll(std::span(handles.begin(), handles.size()));
  }
  // Hands scheduled jobs to the worker threads now.
  static void ScheduleBatchedJobs();

  friend constexpr bool operator==(JobHandle, JobHandle) = default;

 private:
  friend class JobSystem;
  friend class detail::JobScheduler;
  constexpr JobHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0: no job
};

}  // namespace engine
