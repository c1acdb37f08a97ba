/*
 * Pins down how the two dispatchers behave: which entries run, in what order, what happens when
 * the list changes or a callee throws, and when enabling fires them. The targets are recorders
 * that append to the fixture's log, so each test compares that log with the expected sequence of
 * names.
 */
#include "game/core/exec/generic_exec_dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core/exec/exec_test_support.h"
#include "game/core/exec/generic_event_dispatcher.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using exec_test::ExecRecorder;
using exec_test::ExecThrower;
using Log = std::vector<std::string>;

class DispatcherTest : public aerie::testing::WorldTest {
 protected:
  // The log pointer is static and shared by the recorders, so it is set for each test and cleared
  // before the list goes away.
  void SetUp() override { ExecRecorder::log = &calls; }
  void TearDown() override { ExecRecorder::log = nullptr; }
  ExecRecorder* Target(const char* name) { return MakeComponent<ExecRecorder>(name); }

  Log calls;
};

TEST_F(DispatcherTest, ExecutesPresentIExecEntriesInOrderAndSkipsTheRest) {
  auto* dispatcher = MakeComponent<GenericExecDispatcher>("dispatcher");
  dispatcher->execs = {Target("a"),    MakeObject("plain"),          nullptr,
                       Target("gone"), MakeObject("t")->transform(), Target("b")};
  // Leaves a dead reference in the middle of the list, so the walk must go past it to reach "b".
  engine::Object::DestroyImmediate(dispatcher->execs[3].Get());
  dispatcher->Execute();
  EXPECT_EQ(calls, (Log{"a", "b"}));
}

TEST_F(DispatcherTest, AListChangedByACallTakesEffectForTheRemainingEntries) {
  auto* dispatcher = MakeComponent<GenericExecDispatcher>("dispatcher");
  auto* a = Target("a");
  auto* b = Target("b");
  auto* late = Target("late");
  // a drops b (the next entry) and appends another target.
  a->onExecute = [&] {
    // Runs while the walk stands at index 0. The list goes from {a, b} to {a, late}, so the next
    // index finds late and b is never called.
    dispatcher->execs.erase(dispatcher->execs.begin() + 1);
    dispatcher->execs.push_back(late);
  };
  dispatcher->execs = {a, b};
  dispatcher->Execute();
  EXPECT_EQ(calls, (Log{"a", "late"}));
}

TEST_F(DispatcherTest, AFailingCalleeStopsTheListAndReachesTheCaller) {
  auto* dispatcher = MakeComponent<GenericExecDispatcher>("dispatcher");
  dispatcher->execs = {Target("a"), MakeComponent<ExecThrower>("thrower"), Target("b")};
  // The exception is not swallowed, and "b" is missing from the log because the walk ended at the
  // thrower.
  EXPECT_THROW(dispatcher->Execute(), std::runtime_error);
  EXPECT_EQ(calls, (Log{"a"}));
}

TEST_F(DispatcherTest, ExecuteOnEnableFiresOnFirstActivationAndEveryLaterEnable) {
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    calls.clear();
    // Built inactive so that the flag and the list are in place before the first OnEnable.
    auto* holder = MakeInactiveObject("holder");
    auto* dispatcher = holder->AddComponent<GenericExecDispatcher>();
    dispatcher->executeOnEnable = flag;
    dispatcher->execs = {Target("a")};
    holder->SetActive(true);  // scene content woken
    dispatcher->SetEnabled(false);
    dispatcher->SetEnabled(true);
    holder->SetActive(false);
    holder->SetActive(true);
    // The three entries come from the first activation, from switching the component off and on,
    // and from switching its object off and on.
    EXPECT_EQ(calls, flag ? (Log{"a", "a", "a"}) : Log{});
  }
}

TEST_F(DispatcherTest, EventDispatcherInvokesItsEventsWhenExecutedAndOnEnable) {
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    calls.clear();
    auto* holder = MakeInactiveObject("holder");
    auto* dispatcher = holder->AddComponent<GenericEventDispatcher>();
    dispatcher->ExecuteOnEnable = flag;
    dispatcher->events.Add(Target("a"), "Note");
    holder->SetActive(true);
    static_cast<IExec*>(dispatcher)->Execute();
    // The recorder's Note writes "a noted" where Execute would write "a", so the log shows that
    // the named method was called. With the flag set, one entry comes from activation and one from
    // the direct call.
    EXPECT_EQ(calls, flag ? (Log{"a noted", "a noted"}) : (Log{"a noted"}));
  }
}

}  // namespace
}  // namespace game
