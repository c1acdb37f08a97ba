#include "game/core/timers/timer_manager.h"

#include "engine/object/world.h"
#include "game/core/timers/game_clock.h"
#include "game/core/timers/time_manager.h"
#include "game/core/updater/updater.h"

namespace game {

namespace {
std::unique_ptr<TimerManager>& Instance() {
  static std::unique_ptr<TimerManager> instance;
  return instance;
}
// A fresh world starts with no pending timers.
const int resetHook = engine::World::AddResetHook([] { TimerManager::ResetForTests(); });
}  // namespace

TimerManager::TimerManager() : timers(100) {
  unusedTimers.reserve(100);
  records_.reserve(100);
}

TimerManager& TimerManager::instance() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TimerManager>();
  return *instance;
}

void TimerManager::ResetForTests() { Instance().reset(); }

void TimerManager::Initialize() {
  TimerManager& self = instance();
  if (self.initialized) return;
  Updater* updater = Updater::instance();
  if (updater == nullptr) return;  // not running: the next timer tries again
  self.initialized = true;
  // The handle is not kept: the service stays on the update list for the rest of the run.
  updater->AddUpdate([] { TimerManager::OnUpdate(); });
}

TimerManager::TimerInfo& TimerManager::TakeRecord(float duration, engine::Object* source) {
  TimerInfo* record;
  if (unusedTimers.empty()) {
    records_.push_back(std::make_unique<TimerInfo>());
    record = records_.back().get();
  } else {
    record = unusedTimers.back();
    unusedTimers.pop_back();
  }
  record->expireTime = clock::LevelTime() + duration;
  record->callback = Callback();
  record->timerAction = nullptr;
  // Only an existing object makes a safe timer; an older source may stay in the record and is
  // then never looked at.
  record->isSafeTimer = engine::Object::IsAlive(source);
  if (record->isSafeTimer) record->source = source;
  return *record;
}

void TimerManager::AddTimer(float duration, Callback callback, engine::Object* source) {
  Initialize();
  TimerManager& self = instance();
  TimerInfo& record = self.TakeRecord(duration, source);
  record.callback = std::move(callback);
  self.timers.Add(&record);
}

void TimerManager::AddTimer(float duration, ITimerAction* action, engine::Object* source) {
  Initialize();
  TimerManager& self = instance();
  TimerInfo& record = self.TakeRecord(duration, source);
  record.timerAction = action;
  self.timers.Add(&record);
}

float TimerManager::DelayUntil(uint64_t globalTime) {
  uint64_t now = TimeManager::instance().GetGlobalTimeMilliseconds();
  // An unsigned difference of a time already passed would wrap to ~584 million years.
  if (globalTime <= now) return 0.0f;
  return static_cast<float>(globalTime - now) / 1000.0f;
}

void TimerManager::AddTimer(uint64_t globalTime, Callback callback, engine::Object* source) {
  AddTimer(DelayUntil(globalTime), std::move(callback), source);
}

void TimerManager::AddTimer(uint64_t globalTime, ITimerAction* action, engine::Object* source) {
  AddTimer(DelayUntil(globalTime), action, source);
}

bool TimerManager::RemoveTimer(const Callback& callback) {
  if (!callback) return false;
  TimerManager& self = instance();
  self.findCallback = callback;
  for (int i = 0; i < self.timers.Count(); ++i) {
    TimerInfo* record = self.timers.Item(i);
    if (record->callback && record->callback == self.findCallback) {
      record->callback = Callback();
      return true;
    }
  }
  return false;
}

bool TimerManager::RemoveTimer(const ITimerAction* action) {
  if (action == nullptr) return false;
  TimerManager& self = instance();
  self.findInterface = action;
  for (int i = 0; i < self.timers.Count(); ++i) {
    TimerInfo* record = self.timers.Item(i);
    if (record->timerAction == self.findInterface) {
      record->timerAction = nullptr;
      return true;
    }
  }
  return false;
}

void TimerManager::OnUpdate() { instance().FireDue(); }

void TimerManager::FireDue() {
  const float now = clock::LevelTime();
  while (timers.Count() > 0) {
    TimerInfo* record = timers.Peek();
    if (record->expireTime > now) break;
    timers.Pop();
    unusedTimers.push_back(record);
    // The record is back in the pool: a timer added by this callback may reuse it, so what
    // is to be called is taken out of it first.
    ITimerAction* action = record->timerAction;
    Callback callback = std::move(record->callback);
    record->timerAction = nullptr;
    record->callback = Callback();
    if (action == nullptr && !callback) continue;
    if (record->isSafeTimer && !record->source) continue;
    if (action != nullptr) {
      action->OnTimer();
    } else {
      callback();
    }
  }
}

}  // namespace game
