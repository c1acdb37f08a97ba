#pragma once
// The frame-expense registry. Code about to cost a lot of frame time declares an estimate
// (rough milliseconds); work that can wait reads the total first. Long-running declarations
// last until removed; single-frame declarations count through the frame they were made in and
// the next one, and clear at the start of the dispatcher's pass in the frame after that.
// The engine's preloading time of the last frame is added to the total as well.

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class ExpensiveOperationManager {
 public:
  using Listener = std::function<void(float)>;

  struct Expense {
    const void* handle;
    float estimate;
  };
  struct Notify {
    const void* handle;
    Listener listener;
  };

  ExpensiveOperationManager();

  static ExpensiveOperationManager& instance();
  static void ResetForTests();

  // Handles are compared by identity; one handle may declare several times.
  static void AddExpensiveOperation(const void* handle, float estimate);
  // Ends the handle's most recent long-running declaration.
  static void RemoveExpensiveOperation(const void* handle);
  static void AddExpensiveOperationSingleFrame(const void* handle, float estimate);
  static float TotalExpense();
  static int ExpensiveCount();
  static void AddNotify(const void* handle, Listener listener);
  static void RemoveNotify(const void* handle);
  static void SetPreloadExpense(float amount);
  static void Initialize() {}

  // The clearing step of the single-frame declarations, run as a dispatcher one-shot.
  void Update();

  std::vector<Expense> expensiveList;
  std::vector<Expense> expensiveListSingleFrame;
  bool expectingFrameUpdate = false;
  int32_t lastUpdateFrame = 0;
  float totalExpense = 0.0f;
  float preloadExpense = 0.0f;
  std::vector<Notify> expenseChangeNotifies;

 private:
  void NotifyChange();
  void QueueClearing();
};

}  // namespace game
