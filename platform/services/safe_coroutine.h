#pragma once
// The safe-routine package: a resumable routine run by a host behaviour that can be paused,
// resumed and stopped from outside, and asked whether it runs, is paused or has finished.
//
// The package drives the body itself, one wait point at a time, and hands each wait the body
// yields on to the engine; while paused it takes no step. A nested routine the body yields
// is driven the same way, so a pause holds it too.

#include <memory>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {
class Behaviour;
}

namespace platform::services {

class SafeCoroutine {
 public:
  enum class Status { Running, Paused, Finished };

  // Starts `body` on `host`; the first step runs at once, as a started routine's does.
  static std::shared_ptr<SafeCoroutine> Start(engine::Behaviour& host, engine::Routine body);

  // Running means running and not paused. A routine whose host stopped it (the host was
  // deactivated or destroyed) reads as finished.
  bool IsRunning() const { return status() == Status::Running; }
  bool IsPaused() const { return status() == Status::Paused; }
  bool IsFinished() const { return status() == Status::Finished; }
  Status status() const;

  void Pause();
  void Resume();
  // Ends the routine at its current wait point; it takes no further step.
  void Stop();

  explicit SafeCoroutine(engine::Routine body);

 private:
  static engine::Routine Drive(std::shared_ptr<SafeCoroutine> self);

  Status status_ = Status::Running;
  std::vector<engine::Routine> stack_;
  engine::Coroutine driver_;
  bool driverStarted_ = false;
};

}  // namespace platform::services
