/*
 * Checks the expense registry through its static interface: what the total and the count read, and
 * which totals the listeners are sent. A listener on `heard` is registered for each test and
 * collects every total it is given, so a test can compare the whole series of notifications with
 * the changes that caused it. Tests on single-frame declarations drive the world frame by frame,
 * because those declarations are cleared by a step the world runs.
 */
#include "game/core/updater/expensive_operation_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/core/updater/expensive_awake.h"

namespace game {
namespace {

using EOM = ExpensiveOperationManager;

class ExpensiveOperationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Reset();
    EOM::AddNotify(&heard, [this](float total) { heard.push_back(total); });
  }
  void TearDown() override { engine::World::Reset(); }
  void Frame() { engine::World::Current().RunFrame(); }
  void RunToFrame(int frame) {
    while (engine::Time::frameCount() < frame) Frame();
  }
  std::vector<float> heard;
  int a = 0, b = 0;
};

TEST_F(ExpensiveOperationManagerTest, LongRunningDeclarations) {
  EOM::AddExpensiveOperation(&a, 10.0f);
  EOM::AddExpensiveOperation(&b, 2.0f);
  EXPECT_EQ(EOM::TotalExpense(), 12.0f);
  EXPECT_EQ(EOM::ExpensiveCount(), 2);
  EOM::RemoveExpensiveOperation(&a);
  EXPECT_EQ(EOM::TotalExpense(), 2.0f);
  // A listener is handed the new total after the change, not the amount of the change: 10, then 10
  // + 2, then 12 - 10.
  EXPECT_EQ(heard, (std::vector<float>{10.0f, 12.0f, 2.0f}));

  heard.clear();
  EOM::RemoveExpensiveOperation(&a);
  EXPECT_TRUE(heard.empty()) << "removing a handle without a declaration tells nobody";
  EXPECT_EQ(EOM::TotalExpense(), 2.0f);
}

TEST_F(ExpensiveOperationManagerTest, OneHandleDeclaringTwiceIsRemovedOnceAtATimeNewestFirst) {
  EOM::AddExpensiveOperation(&a, 5.0f);
  EOM::AddExpensiveOperation(&a, 5.0f);
  EOM::RemoveExpensiveOperation(&a);
  EXPECT_EQ(EOM::TotalExpense(), 5.0f);

  EOM::AddExpensiveOperation(&b, 1.0f);
  EOM::AddExpensiveOperation(&a, 7.0f);
  EOM::RemoveExpensiveOperation(&a);
  // The total stood at 5 + 1 + 7 = 13. Taking the newest declaration of `a` leaves 6; taking the
  // older one would leave 8.
  EXPECT_EQ(EOM::TotalExpense(), 6.0f) << "the most recent declaration (7) went";
}

TEST_F(ExpensiveOperationManagerTest, SingleFrameDeclarationsLastThroughTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<int> declaredInFrames;  // 10 each
    int lastCountedFrame;
  };
  const std::vector<Case> cases = {
      {"one declaration in frame 100", {100}, 101},
      {"a later declaration postpones the clearing of both", {100, 101}, 102},
      {"two in the same frame", {100, 100}, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    float expected = 0.0f;
    // With declarations in frames 100 and 101 both still count in 102, 20 in all, and both go in
    // 103.
    for (int frame : c.declaredInFrames) {
      RunToFrame(frame);
      EOM::AddExpensiveOperationSingleFrame(&a, 10.0f);
      expected += 10.0f;
    }
    RunToFrame(c.lastCountedFrame);
    EXPECT_EQ(EOM::TotalExpense(), expected) << "still counted at the end of frame " << c.lastCountedFrame;
    EXPECT_EQ(EOM::ExpensiveCount(), static_cast<int>(c.declaredInFrames.size()));
    Frame();
    EXPECT_EQ(EOM::TotalExpense(), 0.0f) << "cleared by the one-shots of the frame after";
    EXPECT_EQ(EOM::ExpensiveCount(), 0);
    EXPECT_FALSE(EOM::instance().expectingFrameUpdate);
  }
}

TEST_F(ExpensiveOperationManagerTest, ClearingTellsTheListeners) {
  RunToFrame(5);
  EOM::AddExpensiveOperation(&b, 1.0f);
  EOM::AddExpensiveOperationSingleFrame(&a, 3.0f);
  RunToFrame(7);
  // The 3 declared in frame 5 still counts in 6 and goes in 7, when the listener hears the
  // long-running 1 that is left.
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 4.0f, 1.0f}));
}

TEST_F(ExpensiveOperationManagerTest, ThePreloadingTimeCountsInTheTotalButNotInNotifications) {
  EOM::SetPreloadExpense(4.0f);
  EOM::AddExpensiveOperation(&a, 2.0f);
  EXPECT_EQ(EOM::TotalExpense(), 6.0f);
  // The total reads 4 + 2 = 6, while the listener is sent the sum of the declarations alone.
  EXPECT_EQ(heard, std::vector<float>{2.0f});
}

TEST_F(ExpensiveOperationManagerTest, ListenersHearLastRegisteredFirstAndLeaveOneAtATime) {
  std::vector<int> order;
  int l1 = 0, l2 = 0;
  EOM::AddNotify(&l1, [&order](float) { order.push_back(1); });
  EOM::AddNotify(&l2, [&order](float) { order.push_back(2); });
  EOM::AddNotify(&l1, [&order](float) { order.push_back(3); });
  EOM::AddExpensiveOperation(&a, 1.0f);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  order.clear();
  // Only the listener that pushes 1 goes; the later one under the same handle, which pushes 3,
  // stays.
  EOM::RemoveNotify(&l1);  // the first listener of l1
  EOM::RemoveNotify(&b);   // none: nothing
  EOM::AddExpensiveOperation(&a, 1.0f);
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(std::count(order.begin(), order.end(), 1), 0);
}

TEST_F(ExpensiveOperationManagerTest, ANegativeEstimateLowersTheTotal) {
  EOM::AddExpensiveOperation(&a, 3.0f);
  EOM::AddExpensiveOperation(&b, -5.0f);
  // The total is a plain sum and is not held at zero: 3 - 5 = -2.
  EXPECT_EQ(EOM::TotalExpense(), -2.0f);
}

TEST_F(ExpensiveOperationManagerTest, ExpensiveAwakeDeclaresItsCostForOneFrame) {
  RunToFrame(3);
  engine::GameObject::Create("heavy")->AddComponent<ExpensiveAwake>();
  EXPECT_EQ(EOM::TotalExpense(), 5.0f);
  // Declared in frame 3, the 5 counts through frame 4 and is gone in frame 5.
  RunToFrame(5);
  EXPECT_EQ(EOM::TotalExpense(), 0.0f);
}

}  // namespace
}  // namespace game
