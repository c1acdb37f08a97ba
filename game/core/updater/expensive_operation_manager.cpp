/*
 * Keeps a running total of the expense that callers declare and tells listeners when it changes.
 * Lasting expenses stay until their handle is removed; single-frame ones are cleared together by
 * an update that queues itself again until no new one has come in for long enough. Both kinds feed
 * the same total, so each addition must be matched by subtracting the same estimate. The
 * preloading amount is kept apart and added when the total is read.
 */
#include "game/core/updater/expensive_operation_manager.h"

#include <memory>

#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "game/core/updater/updater.h"

namespace game {

namespace {
// The pointer is a function-local static, so it is constructed on first use and does not depend on
// the initialization order of other globals.
std::unique_ptr<ExpensiveOperationManager>& Instance() {
  static std::unique_ptr<ExpensiveOperationManager> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] { ExpensiveOperationManager::ResetForTests(); });
}  // namespace

// These are starting capacities and not limits.
ExpensiveOperationManager::ExpensiveOperationManager() {
  expensiveList.reserve(16);
  expensiveListSingleFrame.reserve(16);
  expenseChangeNotifies.reserve(32);
}

ExpensiveOperationManager& ExpensiveOperationManager::instance() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<ExpensiveOperationManager>();
  return *instance;
}

void ExpensiveOperationManager::ResetForTests() { Instance().reset(); }

// A handle may be added more than once; each entry counts and needs its own removal.
void ExpensiveOperationManager::AddExpensiveOperation(const void* handle, float estimate) {
  auto& self = instance();
  self.expensiveList.push_back(Expense{handle, estimate});
  self.totalExpense += estimate;
  self.NotifyChange();
}

void ExpensiveOperationManager::RemoveExpensiveOperation(const void* handle) {
  auto& self = instance();
  auto& list = self.expensiveList;
  // Searches from the back, so the newest entry of a handle goes first. The last entry fills the
  // gap, which does not preserve order. An unknown handle changes nothing and notifies nobody.
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].handle != handle) continue;
    self.totalExpense -= list[i].estimate;
    list[i] = list.back();
    list.pop_back();
    self.NotifyChange();
    return;
  }
}

void ExpensiveOperationManager::AddExpensiveOperationSingleFrame(const void* handle, float estimate) {
  auto& self = instance();
  self.expensiveListSingleFrame.push_back(Expense{handle, estimate});
  self.totalExpense += estimate;
  self.lastUpdateFrame = engine::Time::frameCount();
  // The flag keeps a single clearing update in the queue, however many expenses are declared
  // meanwhile.
  if (!self.expectingFrameUpdate) {
    self.expectingFrameUpdate = true;
    self.QueueClearing();
  }
  self.NotifyChange();
}

void ExpensiveOperationManager::QueueClearing() {
  if (Updater* updater = Updater::instance()) updater->AddSingleUpdate([this] { Update(); });
}

void ExpensiveOperationManager::Update() {
  // An expense declared in frame 10 survives the checks in frames 10 and 11 and is cleared in
  // frame 12, where 10 < 11. Another one declared in frame 11 moves the mark and keeps the whole
  // list until frame 13.
  if (lastUpdateFrame < engine::Time::frameCount() - 1) {
    // Reset before listeners are told, so one that declares a new single-frame expense in response
    // queues a new clearing.
    expectingFrameUpdate = false;
    for (const Expense& e : expensiveListSingleFrame) totalExpense -= e.estimate;
    expensiveListSingleFrame.clear();
    NotifyChange();
  } else {
    QueueClearing();
  }
}

float ExpensiveOperationManager::TotalExpense() {
  auto& self = instance();
  return self.totalExpense + self.preloadExpense;
}

int ExpensiveOperationManager::ExpensiveCount() {
  auto& self = instance();
  return static_cast<int>(self.expensiveList.size() + self.expensiveListSingleFrame.size());
}

void ExpensiveOperationManager::AddNotify(const void* handle, Listener listener) {
  instance().expenseChangeNotifies.push_back(Notify{handle, std::move(listener)});
}

void ExpensiveOperationManager::RemoveNotify(const void* handle) {
  auto& list = instance().expenseChangeNotifies;
  // Removes the first entry with this handle. The last entry moves into its place unless it is
  // that entry itself.
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].handle != handle) continue;
    if (i + 1 != list.size()) list[i] = std::move(list.back());
    list.pop_back();
    return;
  }
}

// Takes effect at the next TotalExpense call; listeners are not told.
void ExpensiveOperationManager::SetPreloadExpense(float amount) { instance().preloadExpense = amount; }

// Listeners hear the declared total, without the preloading time, last registered first.
// A listener may remove itself (or another) while being told, so the position is re-checked.
void ExpensiveOperationManager::NotifyChange() {
  for (size_t i = expenseChangeNotifies.size(); i-- > 0;) {
    // If three are registered and the last removes two of them, one entry is left: position 1 is
    // skipped and position 0 is still called.
    if (i >= expenseChangeNotifies.size()) continue;
    // Called through a copy, because a listener that removes itself destroys its entry in the list
    // while it is still running.
    Listener listener = expenseChangeNotifies[i].listener;
    if (listener) listener(totalExpense);
  }
}

}  // namespace game
