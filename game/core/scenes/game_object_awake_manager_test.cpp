/*
 * Checks the activation budget frame by frame: which roots, teardowns and steps run in which pass
 * and how long the manager waits in between. The tests rely on the pattern of two idle frames
 * followed by one working frame, so most frame counts are multiples of three. Elapsed time comes
 * from a tick source that advances by a set amount per read, which lets a test decide how much
 * work fits into a pass. The manager is the shared singleton, and its queues and counters are
 * inspected directly.
 */
#include "game/core/scenes/game_object_awake_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/stopwatch.h"
#include "engine/object/world.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/core/scenes/scene_unloader.h"
#include "game/core/updater/expensive_operation_manager.h"

namespace game {
namespace {

using Roots = std::vector<engine::Ref<engine::GameObject>>;

class AwakeManagerTest : public scene_flow_test::SceneFlowTest {
 protected:
  GameObjectAwakeManager& manager() { return GameObjectAwakeManager::instance(); }

  // Names the roots by prefix and index, so the one to be tagged can be picked by name: "r1" tags
  // the second root of the prefix "r". An empty name tags none.
  Roots MakeRoots(const std::string& prefix, int count, const std::string& expensiveAt = "") {
    Roots roots;
    for (int i = 0; i < count; ++i) {
      engine::GameObject* go = MakeInactiveObject(prefix + std::to_string(i));
      if (go->name() == expensiveAt) go->SetTag("Expensive");
      roots.emplace_back(go);
    }
    return roots;
  }
  // A root counts as gone from the moment its destruction is requested, since the object may still
  // exist until later.
  static bool Gone(const engine::Ref<engine::GameObject>& r) { return r.Get() == nullptr || r->IsDestroyRequested(); }
  static int ActiveCount(const Roots& roots) {
    int n = 0;
    for (const auto& r : roots) n += (r.Get() != nullptr && r->activeSelf()) ? 1 : 0;
    return n;
  }
  // Each stopwatch read then counts as this many ticks: a read above the budget lets one piece
  // of work through per pass.
  static void TicksPerRead(int64_t ticks) {
    if (auto* d = dynamic_cast<engine::DeterministicTickSource*>(&engine::Stopwatch::source()))
      d->SetTicksPerRead(ticks);
  }
  void TearDown() override {
    // The tick source is reached through a static accessor, so a step size set by one test is put
    // back here before the next one.
    TicksPerRead(1000);
    SceneFlowTest::TearDown();
  }
};

TEST_F(AwakeManagerTest, QueuedListsWaitTwoPassesThenActivateTogetherAndTheManagerGoesIdleAfterItsWaitFrames) {
  Roots a = MakeRoots("a", 3), b = MakeRoots("b", 2);
  manager().AddRoots(a);
  manager().AddRoots(b);
  EXPECT_TRUE(GameObjectAwakeManager::HasObjects());
  EXPECT_TRUE(GameObjectAwakeManager::HasMultipleObjects());
  EXPECT_FLOAT_EQ(ExpensiveOperationManager::TotalExpense(), GameObjectAwakeManager::kExpense);

  StepFrames(2);
  // Adding b restarted the wait that a had begun, but no frame lay between the two calls, so two
  // idle frames serve both lists.
  EXPECT_EQ(ActiveCount(a) + ActiveCount(b), 0);
  StepFrame();
  EXPECT_EQ(ActiveCount(a), 3);
  EXPECT_EQ(ActiveCount(b), 2);

  // The wait frames after the last activation still count as activation going on.
  EXPECT_TRUE(GameObjectAwakeManager::HasObjects());
  StepFrame();
  EXPECT_TRUE(GameObjectAwakeManager::HasObjects());
  StepFrame();
  EXPECT_FALSE(GameObjectAwakeManager::HasObjects());
  EXPECT_FALSE(manager().updateHandle.IsValid());
  EXPECT_EQ(ExpensiveOperationManager::ExpensiveCount(), 0);
}

TEST_F(AwakeManagerTest, AnExpensiveRootWaitsForAFrameStartingWithAtLeastOneMillisecondAndEndsThatFrame) {
  Roots roots = MakeRoots("r", 3, "r0");
  // 8000 ticks lie between the minimum of 5000 for any work and the 10000 an expensive root needs.
  // The passes do run, but the root at the head of the list blocks them, and the cheap ones behind
  // it wait too.
  manager().maxFrameTicks = 8000;  // 0.8 ms
  manager().AddRoots(roots);
  StepFrames(12);
  EXPECT_EQ(ActiveCount(roots), 0);
  EXPECT_TRUE(manager().waitFrameCount > 0 || GameObjectAwakeManager::HasObjects());

  manager().maxFrameTicks = 15000;
  // At most two wait frames are left over from the last blocked pass, so the root is up within
  // three frames.
  ASSERT_TRUE(StepUntil([&] { return roots[0]->activeSelf(); }, 4));
  EXPECT_FALSE(roots[1]->activeSelf()) << "nothing follows an expensive root in its frame";
  ASSERT_TRUE(StepUntil([&] { return ActiveCount(roots) == 3; }, 4));
}

TEST_F(AwakeManagerTest, AnExpensiveRootIsNeverASecondActivationOfAFrame) {
  Roots roots = MakeRoots("r", 2, "r1");
  manager().AddRoots(roots);
  // The third frame activates r0 and then stops at r1, although there is budget left, because a
  // cheap root has already been activated in that pass.
  StepFrames(3);
  EXPECT_TRUE(roots[0]->activeSelf());
  EXPECT_FALSE(roots[1]->activeSelf());
  StepFrames(2);
  EXPECT_FALSE(roots[1]->activeSelf()) << "two wait frames follow";
  StepFrame();
  EXPECT_TRUE(roots[1]->activeSelf());
}

TEST_F(AwakeManagerTest, AListWhoseRootsWereAllDestroyedIsDroppedAndTheNextListGoesOn) {
  Roots gone = MakeRoots("gone", 2), next = MakeRoots("next", 1);
  manager().AddRoots(gone);
  manager().AddRoots(next);
  for (auto& r : gone) engine::Object::Destroy(r.Get());
  StepFrames(3);
  EXPECT_EQ(ActiveCount(next), 1);
  EXPECT_TRUE(manager().objectsToAwake.empty());
}

TEST_F(AwakeManagerTest, ATeardownIsFinishedWithItsEightWaitFramesBeforeAnyWaitingListActivates) {
  Roots waiting = MakeRoots("w", 1);
  manager().AddRoots(waiting);
  auto* holder = MakeObject("unloader");
  auto* unloader = holder->AddComponent<SceneUnloader>();
  unloader->roots = MakeRoots("t", 2);
  // The roots are switched on first, so finding one inactive later proves that the teardown did
  // it.
  for (auto& r : unloader->roots) r->SetActive(true);
  // Keeps references of the test's own, independent of the unloader's list, to watch the roots
  // through the teardown.
  Roots torn = unloader->roots;
  unloader->Unload();
  unloader->Unload();  // queued once
  EXPECT_EQ(manager().objectsToUnload.size(), 1u);

  // Two wait passes, then one root destroyed per work pass, each followed by two wait frames.
  StepFrames(3);
  EXPECT_TRUE(Gone(torn[0]));
  EXPECT_FALSE(Gone(torn[1]));
  EXPECT_FALSE(torn[0]->activeSelf()) << "deactivated before it is destroyed";
  StepFrames(3);
  EXPECT_TRUE(Gone(torn[1]));
  EXPECT_FALSE(waiting[0]->activeSelf());
  // With both roots gone, a further working pass finds no root left and closes the entry, which
  // replaces the usual two wait frames with eight.
  StepFrames(3);  // the pass that finishes the teardown
  EXPECT_TRUE(manager().objectsToUnload.empty());
  EXPECT_EQ(manager().waitFrameCount, manager().sceneUnloadWaitFrameCount);
  // The eighth of these frames only brings the count down to zero, so the waiting root goes up in
  // the ninth.
  StepFrames(8);
  EXPECT_FALSE(waiting[0]->activeSelf());
  StepFrame();
  EXPECT_TRUE(waiting[0]->activeSelf());
}

TEST_F(AwakeManagerTest, ATeardownQueuedMidwayThroughAListStartsAtItsOwnFirstRootAndTheListGoesOnWhereItStopped) {
  // A single read of 20000 already exceeds the budget of 15000, so each pass stops after its first
  // piece of work.
  TicksPerRead(20000);  // one root per work pass
  Roots list = MakeRoots("l", 4);
  manager().AddRoots(list);
  StepFrames(3 + 3);  // two roots
  ASSERT_EQ(ActiveCount(list), 2);

  auto* unloader = MakeObject("unloader")->AddComponent<SceneUnloader>();
  unloader->roots = MakeRoots("t", 2);
  Roots torn = unloader->roots;
  unloader->Unload();
  ASSERT_TRUE(StepUntil([&] { return manager().objectsToUnload.empty(); }, 40));
  EXPECT_TRUE(Gone(torn[0]));
  EXPECT_TRUE(Gone(torn[1]));
  // The list's position stayed at 2 during the teardown, which counted from 0 on its own index. A
  // shared position would have skipped both roots in torn.
  EXPECT_EQ(ActiveCount(list), 2);

  ASSERT_TRUE(StepUntil([&] { return ActiveCount(list) == 4; }, 40));
  EXPECT_EQ(manager().rootsActivated, 4) << "no root of the list is activated twice";
}

// Writes its name to a shared log when called, with a suffix if it was given a context, and
// returns the answer chosen at construction.
struct RecordingStep : IAwakenStep {
  RecordingStep(std::vector<std::string>* l, std::string n, bool m) : log(l), name(std::move(n)), more(m) {}
  std::vector<std::string>* log;
  std::string name;
  bool more;
  bool Step(void* context) override {
    log->push_back(name + (context != nullptr ? "+ctx" : ""));
    return more;
  }
};

TEST_F(AwakeManagerTest, StepsRunInOrderUntilOneAsksToStopAndAStepWithADestroyedSafetyObjectIsDroppedEndingTheFrame) {
  std::vector<std::string> log;
  int context = 0;
  RecordingStep a(&log, "a", true), b(&log, "b", false), c(&log, "c", true), d(&log, "d", true);
  auto* guard = MakeObject("guard");
  manager().AddAwakenStep(&a, nullptr, &context);
  manager().AddAwakenStep(&b, nullptr, nullptr);
  manager().AddAwakenStep(&c, guard, nullptr);
  manager().AddAwakenStep(&d, nullptr, nullptr);
  // The guard is destroyed after c was queued, so the step is dropped when its turn comes and not
  // when it is added.
  engine::Object::Destroy(guard);

  // Steps alone do not count as activation going on.
  EXPECT_TRUE(GameObjectAwakeManager::HasObjects());  // the wait frames of the queuing
  // The third frame runs a, which allows more work, and then b, which does not, so the pass ends
  // before c is looked at.
  StepFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a+ctx", "b"}));
  StepFrames(3);  // c is dropped: the frame ends without calling it
  EXPECT_EQ(log.size(), 2u);
  // Dropping c set no wait, so d already runs in the first of these frames and the other two use
  // up its wait.
  StepFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a+ctx", "b", "d"}));
  EXPECT_EQ(manager().freeAwakenSteps.size(), 4u);
  ASSERT_TRUE(StepUntil([&] { return !manager().updateHandle.IsValid(); }, 10));
}

TEST_F(AwakeManagerTest, HeavyExpensesHoldEverythingBackUnlessTheLoadingScreenShows) {
  Roots roots = MakeRoots("r", 1);
  manager().AddRoots(roots);
  int owner = 0;
  // Together with the manager's own 2 this makes 7, above the limit of 3.
  ExpensiveOperationManager::AddExpensiveOperation(&owner, 5.0f);
  StepFrames(10);
  EXPECT_EQ(ActiveCount(roots), 0);
  ExpensiveOperationManager::RemoveExpensiveOperation(&owner);
  // One frame is enough, because the initial wait ran out during the ten blocked frames.
  StepFrame();
  EXPECT_EQ(ActiveCount(roots), 1);
}

TEST_F(AwakeManagerTest, AwakenerHandsItsRootsOverWhenItFirstRuns) {
  Roots roots = MakeRoots("r", 2);
  auto* awakener = MakeObject("awakener")->AddComponent<GameObjectAwakener>();
  awakener->roots = roots;
  StepFrame();
  EXPECT_EQ(manager().objectsToAwake.size(), 1u);
  ASSERT_TRUE(StepUntil([&] { return ActiveCount(roots) == 2; }, 5));
}

}  // namespace
}  // namespace game
