#pragma once
// Guarded operations on a routine of the safe-routine package: each may be called in any
// state of the routine, and with no routine at all.

#include <memory>

#include "engine/routine/routine.h"
#include "platform/services/safe_coroutine.h"

namespace game {

class SafeCoroutineUtil {
 public:
  using Routine = std::shared_ptr<platform::services::SafeCoroutine>;

  // Pauses a routine that runs and is not paused.
  static void Pause(const Routine& routine);
  // Resumes a paused routine.
  static void Resume(const Routine& routine);
  // Stops a routine that runs or is paused.
  static void Stop(const Routine& routine);
  // A routine to wait on: at each step it ends once the given routine has finished, otherwise
  // it waits one frame. Without a routine it logs an error and ends.
  static engine::Routine WaitForSafeCoroutineFinish(Routine routine);
};

}  // namespace game
