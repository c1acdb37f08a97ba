#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine` that
// uses `co_yield` to wait:
//
//   engine::Routine Blink() {
//     co_yield nullptr;                              // until the next frame
//     co_yield engine::WaitForSeconds(0.5f);         // half a second of game (scaled) time
//     co_yield engine::WaitForSecondsRealtime(1);    // one second of real time
//     co_yield engine::WaitForFixedUpdate();         // until after the next physics step
//     co_yield engine::WaitForEndOfFrame();          // until the end of this frame
//     co_yield waitObject;                           // a CustomYieldInstruction, asked each frame
//     co_yield OtherRoutine();                       // runs the other routine to its end first
//     co_yield startedCoroutine;                     // until a started Coroutine has finished
//   }
//
// A Routine does nothing until it is started by a behaviour (`Behaviour::StartCoroutine`,
// which runs it at once up to its first wait) or stepped by hand with `MoveNext`, which runs
// it to its next `co_yield` and leaves the yielded value in `Current()`. Stepping by hand
// obeys no wait: the stepper reads `Current()` and decides (the state machines step their
// routine states this way and compare the value with the physics-step marker).
// An exception thrown inside a routine leaves it finished and is rethrown by `MoveNext`.
// Routines belong to the main thread. A capturing lambda written as a routine keeps its
// captures in the lambda object, which must outlive the routine; prefer member functions or
// parameters (parameters are copied into the routine).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

// A wait object asked once per frame, in the routine step, whether to keep waiting.
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() = 0;
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
// The physics-step marker.
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};

// A started routine, owned by its behaviour; a stopped or finished one is no longer running.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(uint32_t id) : id_(id) {}
  bool IsRunning() const;
  uint32_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  friend bool operator==(Coroutine a, Coroutine b) { return a.id_ == b.id_; }

 private:
  uint32_t id_ = 0;
};

enum class YieldKind : uint8_t {
  Nothing,          // nothing yielded yet, or `co_yield nullptr`
  Seconds,          // scaled time
  SecondsRealtime,  // real time
  FixedUpdate,      // the physics-step marker
  EndOfFrame,
  Custom,
  Routine,    // a nested routine
  Coroutine,  // a started coroutine to wait for
};

class Routine;
struct RoutinePromise;

// The value a routine last yielded.
class YieldInstruction {
 public:
  YieldInstruction() = default;
  YieldInstruction(const YieldInstruction&) = delete;
  YieldInstruction& operator=(const YieldInstruction&) = delete;
  ~YieldInstruction() { Clear(); }

  YieldKind kind() const { return kind_; }
  // Nothing was yielded (the start, or a yield without a value).
  bool IsNothing() const { return kind_ == YieldKind::Nothing; }
  bool IsWaitForFixedUpdate() const { return kind_ == YieldKind::FixedUpdate; }
  bool IsRoutine() const { return kind_ == YieldKind::Routine && nested_; }
  float seconds() const { return seconds_; }
  CustomYieldInstruction* custom() const { return custom_; }
  engine::Coroutine coroutine() const { return coroutine_; }
  // Takes the yielded nested routine out (the value then reads as a spent routine yield).
  Routine TakeRoutine();

  void Clear();

 private:
  friend struct RoutinePromise;
  YieldKind kind_ = YieldKind::Nothing;
  float seconds_ = 0.0f;
  CustomYieldInstruction* custom_ = nullptr;
  std::shared_ptr<CustomYieldInstruction> ownedCustom_;
  std::coroutine_handle<> nested_;  // owned
  engine::Coroutine coroutine_;
};

class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // A routine body exists (it may have finished).
  bool valid() const { return static_cast<bool>(handle_); }
  explicit operator bool() const { return valid(); }
  bool done() const;
  // Runs to the next wait point: true when the routine yielded, false when it has finished
  // (or there is none). Rethrows an exception the body let escape.
  bool MoveNext();
  // What the last step yielded (Nothing before the first step and after the end).
  const YieldInstruction& Current() const;
  YieldInstruction& Current();

  Handle handle() const { return handle_; }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct RoutinePromise {
  YieldInstruction current;
  std::exception_ptr error;

  // Routine frames come from a store of freed frames kept by size, so a routine started again
  // and again (a state entered every few steps) allocates nothing once warm.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;

  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  std::suspend_always yield_value(std::nullptr_t) { return Set(YieldKind::Nothing); }
  std::suspend_always yield_value(WaitForSeconds w) {
    Set(YieldKind::Seconds);
    current.seconds_ = w.seconds;
    return {};
  }
  std::suspend_always yield_value(WaitForSecondsRealtime w) {
    Set(YieldKind::SecondsRealtime);
    current.seconds_ = w.seconds;
    return {};
  }
  std::suspend_always yield_value(WaitForFixedUpdate) { return Set(YieldKind::FixedUpdate); }
  std::suspend_always yield_value(WaitForEndOfFrame) { return Set(YieldKind::EndOfFrame); }
  // A wait object owned elsewhere (it must outlive the wait).
  std::suspend_always yield_value(CustomYieldInstruction& w) {
    Set(YieldKind::Custom);
    current.custom_ = &w;
    return {};
  }
  std::suspend_always yield_value(CustomYieldInstruction* w) {
    if (w == nullptr) return Set(YieldKind::Nothing);
    return yield_value(*w);
  }
  // A wait object the routine hands over.
  std::suspend_always yield_value(std::shared_ptr<CustomYieldInstruction> w) {
    if (!w) return Set(YieldKind::Nothing);
    Set(YieldKind::Custom);
    current.custom_ = w.get();
    current.ownedCustom_ = std::move(w);
    return {};
  }
  std::suspend_always yield_value(Routine&& nested) {
    Set(YieldKind::Routine);
    current.nested_ = nested.Release();
    return {};
  }
  std::suspend_always yield_value(Coroutine c) {
    Set(YieldKind::Coroutine);
    current.coroutine_ = c;
    return {};
  }

 private:
  std::suspend_always Set(YieldKind k) {
    current.Clear();
    current.kind_ = k;
    return {};
  }
};

}  // namespace engine
