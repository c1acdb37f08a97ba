/*
 * Runs a routine under a driver routine that the host behaviour owns, so that it can be paused or
 * stopped between steps. `Drive` keeps the body and its nested routines on a stack, steps the top
 * one and passes its waits to the engine. `Pause`, `Resume` and `Stop` just set `status_`, which
 * the driver reads when it next runs.
 */
#include "platform/services/safe_coroutine.h"

#include "engine/object/behaviour.h"

namespace platform::services {

SafeCoroutine::SafeCoroutine(engine::Routine body) { stack_.push_back(std::move(body)); }

std::shared_ptr<SafeCoroutine> SafeCoroutine::Start(engine::Behaviour& host, engine::Routine body) {
  auto routine = std::make_shared<SafeCoroutine>(std::move(body));
  routine->driver_ = host.StartCoroutine(Drive(routine));
  // Set after the handle is stored, so `status` does not consult an empty `driver_` and report a
  // finish too early.
  routine->driverStarted_ = true;
  return routine;
}

SafeCoroutine::Status SafeCoroutine::status() const {
  // A host that stops its routines does not update `status_`, so the engine's handle decides.
  if (status_ != Status::Finished && driverStarted_ && !driver_.IsRunning()) return Status::Finished;
  return status_;
}

void SafeCoroutine::Pause() {
  if (status() == Status::Running) status_ = Status::Paused;
}

void SafeCoroutine::Resume() {
  if (status() == Status::Paused) status_ = Status::Running;
}

void SafeCoroutine::Stop() {
  if (status() != Status::Finished) status_ = Status::Finished;
}

// The shared pointer is taken by value and keeps the object alive while the driver exists, even if
// the caller drops its own.
engine::Routine SafeCoroutine::Drive(std::shared_ptr<SafeCoroutine> self) {
  while (self->status_ != Status::Finished) {
    if (self->status_ == Status::Paused) {
      // Paused, it looks again each frame. A wait already handed to the engine is not withdrawn by
      // a pause.
      co_yield nullptr;
      continue;
    }
    // One step of the innermost routine; a finished nested routine lets its caller go on in
    // the same step.
    bool yielded = false;
    while (!self->stack_.empty()) {
      try {
        yielded = self->stack_.back().MoveNext();
      } catch (...) {
        self->status_ = Status::Finished;
        throw;
      }
      // The status is checked again because the body may have called `Stop` during its own step.
      if (yielded || self->status_ == Status::Finished) break;
      self->stack_.pop_back();
    }
    if (!yielded || self->status_ == Status::Finished) break;

    engine::YieldInstruction& wait = self->stack_.back().Current();
    switch (wait.kind()) {
      case engine::YieldKind::Routine:
        // A nested routine starts at once, as it does under the engine.
        if (wait.IsRoutine()) self->stack_.push_back(wait.TakeRoutine());
        break;
      case engine::YieldKind::Seconds: co_yield engine::WaitForSeconds(wait.seconds()); break;
      case engine::YieldKind::SecondsRealtime: co_yield engine::WaitForSecondsRealtime(wait.seconds()); break;
      case engine::YieldKind::FixedUpdate: co_yield engine::WaitForFixedUpdate(); break;
      case engine::YieldKind::EndOfFrame: co_yield engine::WaitForEndOfFrame(); break;
      case engine::YieldKind::Custom: co_yield wait.custom(); break;
      case engine::YieldKind::Coroutine: co_yield wait.coroutine(); break;
      case engine::YieldKind::Nothing: co_yield nullptr; break;
    }
  }
  self->status_ = Status::Finished;
  self->stack_.clear();
}

}  // namespace platform::services
