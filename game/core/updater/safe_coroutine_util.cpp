/*
 * Checks a routine's state before passing a request on, so that a null pointer or a state that
 * doesn't fit makes the call do nothing.
 */
#include "game/core/updater/safe_coroutine_util.h"

#include "engine/log/log.h"

namespace game {

void SafeCoroutineUtil::Pause(const Routine& routine) {
  if (routine && routine->IsRunning() && !routine->IsPaused()) routine->Pause();
}

void SafeCoroutineUtil::Resume(const Routine& routine) {
  if (routine && routine->IsPaused()) routine->Resume();
}

void SafeCoroutineUtil::Stop(const Routine& routine) {
  if (routine && (routine->IsRunning() || routine->IsPaused())) routine->Stop();
}

// The pointer is taken by value, so the waiting coroutine shares ownership and the routine
// outlives the wait.
engine::Routine SafeCoroutineUtil::WaitForSafeCoroutineFinish(Routine routine) {
  if (!routine) {
    engine::Debug::LogError("WaitForSafeCoroutineFinish needs a routine to wait for");
    co_return;
  }
  while (!routine->IsFinished()) co_yield nullptr;
}

}  // namespace game
