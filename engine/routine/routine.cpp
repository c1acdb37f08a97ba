#include "engine/routine/routine.h"

#include <array>
#include <mutex>
#include <new>

#include "engine/object/world.h"
#include "engine/routine/routine_runner.h"

namespace engine {

namespace {

// Freed routine frames by size class (multiples of 64 bytes up to 4 KiB), each list linked
// through the frames' first bytes. Frames may be made and freed on any thread. The store is
// never destroyed, so a routine freed while the program shuts down still finds it.
class FrameStore {
 public:
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kClasses = 64;

  static FrameStore& Instance() {
    static FrameStore* store = new FrameStore();
    return *store;
  }
  void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (Free* f = free_[c]) {
        free_[c] = f->next;
        return f;
      }
    }
    return ::operator new((c + 1) * kGrain);
  }
  void Give(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
      ::operator delete(frame);
      return;
    }
    auto* f = static_cast<Free*>(frame);
    std::lock_guard<std::mutex> lock(mutex_);
    f->next = free_[c];
    free_[c] = f;
  }

 private:
  struct Free {
    Free* next;
  };
  static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
  std::mutex mutex_;
  std::array<Free*, kClasses> free_{};
};

}  // namespace

void* RoutinePromise::operator new(std::size_t size) { return FrameStore::Instance().Take(size); }

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept {
  FrameStore::Instance().Give(frame, size);
}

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
