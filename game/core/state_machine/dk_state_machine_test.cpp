/*
 * Drives an enum-keyed state machine with states that write every callback into a shared journal;
 * the enter and exit lines also carry the current and previous state the machine reports at that
 * moment. Comparing whole journals checks the order of calls as well as their number. The fixture
 * registers three states but starts nothing, so each test decides how the machine is first
 * entered. The last test covers the exceptions and what the machine holds after them.
 */
#include "game/core/state_machine/dk_state_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {
namespace {

enum class Mode { IDLE, WALK, RUN };

const char* Name(Mode m) {
  switch (m) {
    case Mode::IDLE: return "IDLE";
    case Mode::WALK: return "WALK";
    case Mode::RUN: return "RUN";
  }
  // Reached only by a value outside the three enumerators. Leaving out a default case lets
  // compilers warn when a new enumerator has no name here.
  return "?";
}

// Records every call with what the machine looked like at that moment.
struct Journal {
  std::vector<std::string> lines;
};

class RecordingState : public DkState<Mode> {
 public:
  // The journal is kept by reference, so it must outlive the state's callbacks.
  RecordingState(Mode m, Journal& j) : DkState<Mode>(m), journal(j) {}
  void OnStateEnter() override {
    journal.lines.push_back(std::string("enter ") + Name(stateVal) + Where());
    // The line is written before the hook runs, so a change requested by the hook is journalled
    // after this entry.
    if (onEnter) onEnter();
  }
  void OnStateExit(Mode next) override {
    journal.lines.push_back(std::string("exit ") + Name(stateVal) + "->" + Name(next) + Where());
  }
  void OnTick() override {
    journal.lines.push_back(std::string("tick ") + Name(stateVal));
    if (onTick) onTick();
  }
  void OnFixedTick() override { journal.lines.push_back(std::string("fixed ") + Name(stateVal)); }

  // " cur=X prev=Y" as seen from inside the call.
  std::string Where() const {
    // AddState sets myMachine, so a state has to be registered before its enter or exit callback
    // can run.
    std::string cur = myMachine->currentState() ? Name(myMachine->currentState()->stateVal) : "none";
    return " cur=" + cur + " prev=" + Name(myMachine->previousState());
  }

  Journal& journal;
  std::function<void()> onEnter;
  std::function<void()> onTick;
};

// The journal is declared first because members are initialised in declaration order and the
// states take a reference to it. It is also destroyed last.
struct Machine {
  Journal journal;
  DkStateMachine<Mode> machine{5};
  std::shared_ptr<RecordingState> idle = std::make_shared<RecordingState>(Mode::IDLE, journal);
  std::shared_ptr<RecordingState> walk = std::make_shared<RecordingState>(Mode::WALK, journal);
  std::shared_ptr<RecordingState> run = std::make_shared<RecordingState>(Mode::RUN, journal);
  Machine() {
    machine.AddState(idle);
    machine.AddState(walk);
    machine.AddState(run);
  }
};

TEST(DkStateMachineTest, ChangesCallExitThenEnterWithTheFieldsInBetween) {
  Machine m;
  m.machine.Startup(Mode::IDLE);
  m.machine.SetState(Mode::WALK);
  // Startup stores the start value as the previous state before entering, so the first entry
  // reports IDLE as its own predecessor.
  EXPECT_EQ(m.journal.lines, (std::vector<std::string>{
                                 "enter IDLE cur=IDLE prev=IDLE",
                                 // the exit runs before previousState changes ...
                                 "exit IDLE->WALK cur=IDLE prev=IDLE",
                                 // ... and the entry after currentState is the new state
                                 "enter WALK cur=WALK prev=IDLE",
                             }));
  EXPECT_EQ(m.machine.state(), Mode::WALK);
  EXPECT_EQ(m.machine.previousState(), Mode::IDLE);
}

TEST(DkStateMachineTest, SettingTheCurrentStateAgainDoesNothing) {
  Machine m;
  m.machine.Startup(Mode::IDLE);
  m.machine.SetState(Mode::WALK);
  m.journal.lines.clear();
  // SetState returns before any exit when the state is already current, so the previous value
  // stays IDLE instead of becoming WALK.
  m.machine.SetState(Mode::WALK);
  EXPECT_TRUE(m.journal.lines.empty());
  EXPECT_EQ(m.machine.previousState(), Mode::IDLE);
}

TEST(DkStateMachineTest, TicksGoToTheCurrentStateAndDoNothingBeforeStartup) {
  Machine m;
  m.machine.Tick();
  m.machine.FixedTick();
  EXPECT_TRUE(m.journal.lines.empty());
  m.machine.Startup(Mode::RUN);
  m.journal.lines.clear();
  m.machine.Tick();
  m.machine.FixedTick();
  EXPECT_EQ(m.journal.lines, (std::vector<std::string>{"tick RUN", "fixed RUN"}));
}

TEST(DkStateMachineTest, SetStateBeforeStartupKeepsThePreviousValue) {
  Machine m;
  // With no current state there is no exit to record, so the previous value is still the
  // value-initialised one, which is IDLE, the enumerator 0.
  m.machine.SetState(Mode::WALK);
  EXPECT_EQ(m.machine.state(), Mode::WALK);
  EXPECT_EQ(m.machine.previousState(), Mode::IDLE) << "the default value, untouched";
  EXPECT_EQ(m.journal.lines, (std::vector<std::string>{"enter WALK cur=WALK prev=IDLE"}));
}

TEST(DkStateMachineTest, AChangeRequestedInsideEnterOrTickCompletesWithinThatCall) {
  Machine m;
  // This change is requested while SetState(WALK) is still inside the enter call. It works because
  // the machine makes WALK current before that call and writes nothing after it, so the nested
  // change is not overwritten.
  m.walk->onEnter = [&] { m.machine.SetState(Mode::RUN); };
  m.idle->onTick = [&] {
    m.machine.SetState(Mode::WALK);
    m.journal.lines.push_back("back in tick");
  };
  m.machine.Startup(Mode::IDLE);
  m.journal.lines.clear();
  m.machine.Tick();
  EXPECT_EQ(m.journal.lines, (std::vector<std::string>{
                                 "tick IDLE",
                                 "exit IDLE->WALK cur=IDLE prev=IDLE",
                                 "enter WALK cur=WALK prev=IDLE",
                                 "exit WALK->RUN cur=WALK prev=IDLE",
                                 "enter RUN cur=RUN prev=WALK",
                                 "back in tick",
                             }));
}

TEST(DkStateMachineTest, Failures) {
  {
    SCOPED_TRACE("starting twice");
    Machine m;
    m.machine.Startup(Mode::IDLE);
    try {
      m.machine.Startup(Mode::RUN);
      // FAIL returns from the whole test, so a missing exception also skips the blocks below.
      FAIL();
    } catch (const std::logic_error& e) {
      // The message matters because std::invalid_argument and std::out_of_range derive from
      // std::logic_error and would be caught here too.
      EXPECT_STREQ(e.what(), "State machine is already running!");
    }
    EXPECT_EQ(m.machine.state(), Mode::IDLE);
    EXPECT_EQ(m.machine.previousState(), Mode::RUN) << "the assignment before the check stays";
  }
  {
    SCOPED_TRACE("a state bound to a second machine");
    Machine m;
    DkStateMachine<Mode> other(3);
    try {
      other.AddState(m.walk);
      FAIL();
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "myMachine should only get set once!  Something is wrong here.");
    }
    EXPECT_EQ(other.states.count(Mode::WALK), 1u) << "registered before the bind failed";
    // BindMachine throws before it assigns, so the state still points at its first machine.
    EXPECT_EQ(m.walk->myMachine, &m.machine);
  }
  {
    SCOPED_TRACE("a duplicate value");
    Machine m;
    auto second = std::make_shared<RecordingState>(Mode::IDLE, m.journal);
    // The duplicate is refused before it is bound, so the first registration stays and the second
    // state remains free for another machine.
    EXPECT_THROW(m.machine.AddState(second), std::invalid_argument);
    EXPECT_EQ(m.machine.states.at(Mode::IDLE), m.idle);
    EXPECT_EQ(second->myMachine, nullptr);
  }
  {
    SCOPED_TRACE("a value without a state");
    DkStateMachine<Mode> empty(1);
    // The lookup comes before any change to the machine, so a failed request leaves it as it was.
    EXPECT_THROW(empty.SetState(Mode::RUN), std::out_of_range);
    EXPECT_EQ(empty.currentState(), nullptr);
  }
  {
    SCOPED_TRACE("types that are not enumerations");
    try {
      // The check throws when the constructor runs, so using a type that is not an enumeration
      // still compiles.
      DkStateMachine<int> bad(1);
      FAIL();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "DkStateMachine<something that isn't an enum> is invalid");
    }
    try {
      DkState<int> bad(1);
      FAIL();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "DkState<something that isn't an enum> is invalid");
    }
  }
}

}  // namespace
}  // namespace game
