#pragma once
// DisposeJobGeneric<T>: a job that holds one native array and does nothing else. Scheduled
// after the jobs that still use the array, it releases the array once they are done (the job
// system destroys a job's body when the job has run), so that its owner can let go of an array
// without waiting for those jobs. A recycled array goes back to the recycler then.
//
//   JobHandle h = DisposeJobGeneric<float>{std::move(costs)}.Schedule(costJob);
//
// The job's body fits the job system's inline storage, so scheduling one allocates nothing
// once the job system is warm. An array that was never created (or already released) makes a
// job that releases nothing.

#include <utility>

#include "engine/jobs/job_function.h"
#include "engine/jobs/job_handle.h"
#include "engine/jobs/job_system.h"
#include "engine/jobs/native_array.h"

namespace game {

template <typename T>
struct DisposeJobGeneric {
  engine::NativeArray<T> array;

  // The body does nothing: the array goes with the body once the job has run.
  void Execute() {}

  engine::JobHandle Schedule(engine::JobHandle dependsOn = {}) && {
    static_assert(sizeof(DisposeJobGeneric) <= engine::JobFunction::kInlineSize,
                  "a release job must fit the job system's inline storage");
    return engine::JobSystem::Schedule([job = std::move(*this)]() mutable { job.Execute(); }, dependsOn);
  }
};

}  // namespace game
