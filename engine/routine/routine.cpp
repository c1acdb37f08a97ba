#include "engine/routine/routine.h"

#include "engine/object/world.h"
#include "engine/routine/routine_runner.h"

namespace engine {

bool Coroutine::IsRunning() const { return id_ != 0 && World::Current().routines().IsRunning(*this); }

void YieldInstruction::Clear() {
  if (nested_) nested_.destroy();
  nested_ = {};
  kind_ = YieldKind::Nothing;
  seconds_ = 0.0f;
  custom_ = nullptr;
  ownedCustom_.reset();
  coroutine_ = {};
}

Routine YieldInstruction::TakeRoutine() {
  auto h = Routine::Handle::from_address(nested_.address());
  nested_ = {};
  return Routine(h);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::done() const { return !handle_ || handle_.done(); }

bool Routine::MoveNext() {
  if (!handle_ || handle_.done()) return false;
  // The handle is copied: the body may move this Routine object while it runs.
  Handle h = handle_;
  h.resume();
  RoutinePromise& p = h.promise();
  if (p.error) {
    std::exception_ptr e = std::exchange(p.error, nullptr);
    p.current.Clear();
    std::rethrow_exception(e);
  }
  if (h.done()) {
    p.current.Clear();
    return false;
  }
  return true;
}

namespace {
const YieldInstruction& NothingYielded() {
  static const YieldInstruction none;
  return none;
}
}  // namespace

const YieldInstruction& Routine::Current() const { return handle_ ? handle_.promise().current : NothingYielded(); }

YieldInstruction& Routine::Current() { return handle_.promise().current; }

}  // namespace engine
