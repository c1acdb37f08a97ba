/*
 * Declares an expense around the graph build and the frames after it, working through Updater
 * callbacks. Start declares it and queues AfterStart, which builds and then withdraws the expense
 * or leaves that to a countdown; Play declares and counts down without building. A valid
 * updateHandle marks a running countdown.
 */
#include "game/presentation/timeline/timeline_slow_startup.h"

#include "game/core/updater/expensive_operation_manager.h"

namespace game {

void TimelineSlowStartup::Describe(engine::TypeBuilder<TimelineSlowStartup>& t) {
  t.Field("director", &TimelineSlowStartup::director);
  t.Field("playOnAwake", &TimelineSlowStartup::playOnAwake);
}

void TimelineSlowStartup::Start() {
  ExpensiveOperationManager::AddExpensiveOperation(this, kExpense);
  Updater* updater = Updater::instance();
  if (updater == nullptr) {
    // The game is quitting: nothing will run the next frame.
    ExpensiveOperationManager::RemoveExpensiveOperation(this);
    return;
  }
  // The callback holds a reference instead of `this`, so if it outlives the component it finds
  // null and does nothing.
  const engine::Ref<TimelineSlowStartup> self(this);
  updater->AddSingleUpdate([self] {
    if (TimelineSlowStartup* s = self.Get()) s->AfterStart();
  });
}

void TimelineSlowStartup::AfterStart() {
  if (engine::PlayableDirector* d = director.Get()) d->RebuildGraph();
  // If Play came before the start, its countdown is already running with its own 10. The total is
  // 20 here, and withdrawing the start's share leaves 10.
  if (playOnAwake && !updateHandle.IsValid()) {
    StartCountdown();  // the start's expense lasts through the countdown
  } else {
    ExpensiveOperationManager::RemoveExpensiveOperation(this);
  }
}

void TimelineSlowStartup::Play() {
  if (updateHandle.IsValid()) return;
  ExpensiveOperationManager::AddExpensiveOperation(this, kExpense);
  StartCountdown();
}

void TimelineSlowStartup::StartCountdown() {
  waitFrames = kWaitFrames;
  Updater* updater = Updater::instance();
  if (updater == nullptr) {
    ExpensiveOperationManager::RemoveExpensiveOperation(this);
    return;
  }
  const engine::Ref<TimelineSlowStartup> self(this);
  updateHandle = updater->AddUpdate([self] {
    if (TimelineSlowStartup* s = self.Get()) s->Countdown();
  });
}

void TimelineSlowStartup::Countdown() {
  // Starting from 2, successive runs see 2, 1 and 0, and the third ends the countdown. The
  // decrement below then leaves -1 until StartCountdown sets it again.
  if (waitFrames <= 0) {
    if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle);
    updateHandle.Invalidate();
    ExpensiveOperationManager::RemoveExpensiveOperation(this);
  }
  --waitFrames;
}

// Nothing to undo while the game quits: the dispatcher and the registry go with it.
void TimelineSlowStartup::OnDestroy() {
  Updater* updater = Updater::instance();
  if (updater == nullptr) return;
  ExpensiveOperationManager::RemoveExpensiveOperation(this);
  updater->RemoveUpdate(updateHandle);
  updateHandle.Invalidate();
}

}  // namespace game
