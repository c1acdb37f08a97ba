#pragma once
// The one-shot timer service. Pending timers wait in a min-heap ordered by expiry and fire
// from one entry on the dispatcher's update list. A timer may name a source object: it then
// fires only while that object has not been destroyed (an inactive source still fires).
// Spent records are pooled, so steady use allocates nothing.

#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <vector>

#include "engine/events/delegate.h"
#include "engine/object/object.h"
#include "game/core/containers/path_binary_heap.h"

namespace game {

class TimerManager {
 public:
  // Equal callbacks have the same target object and method (see engine::Delegate).
  using Callback = engine::Delegate<void()>;

  // For classes that would rather not make a callback object per timer.
  class ITimerAction {
   public:
    virtual ~ITimerAction() = default;
    virtual void OnTimer() = 0;
  };

  struct TimerInfo {
    float expireTime = 0.0f;
    Callback callback;
    ITimerAction* timerAction = nullptr;
    engine::Ref<engine::Object> source;
    bool isSafeTimer = false;
    // A record with neither a callback nor an action has been disarmed and is skipped.
    bool Armed() const { return timerAction != nullptr || static_cast<bool>(callback); }
  };

  struct ExpiryOrder {
    int operator()(const TimerInfo* a, const TimerInfo* b) const {
      return a->expireTime < b->expireTime ? -1 : (b->expireTime < a->expireTime ? 1 : 0);
    }
  };

  TimerManager();

  static TimerManager& instance();
  static void ResetForTests();

  // After `duration` seconds of game time. Durations are floats and clock readings unsigned
  // 64-bit integers; other number types must say which they mean.
  static void AddTimer(float duration, Callback callback, engine::Object* source = nullptr);
  static void AddTimer(float duration, ITimerAction* action, engine::Object* source = nullptr);
  // When the persistent clock reaches `globalTime` (milliseconds). A time already reached
  // fires in the next pass, as a delay of 0 would.
  static void AddTimer(uint64_t globalTime, Callback callback, engine::Object* source = nullptr);
  static void AddTimer(uint64_t globalTime, ITimerAction* action, engine::Object* source = nullptr);
  // Disarm one pending timer holding an equal callback / this very action; false if none.
  static bool RemoveTimer(const Callback& callback);
  static bool RemoveTimer(const ITimerAction* action);

  static void Initialize();
  static void OnUpdate();

  // Pending records, including disarmed ones that have not come due yet.
  int PendingCount() const { return timers.Count(); }

  PathBinaryHeap<TimerInfo*, ExpiryOrder> timers;
  std::vector<TimerInfo*> unusedTimers;
  bool initialized = false;
  // The search target of the last removal request: the callback or the action looked for.
  Callback findCallback;
  const ITimerAction* findInterface = nullptr;

 private:
  static float DelayUntil(uint64_t globalTime);
  TimerInfo& TakeRecord(float duration, engine::Object* source);
  void FireDue();

  std::vector<std::unique_ptr<TimerInfo>> records_;  // every record ever made; they are reused
};

}  // namespace game
