/*
 * Checks when a coroutine state takes its steps, by driving a two-phase machine with scripted
 * ticks and comparing the resulting log. The state bodies write to a log in the shared Owner, and
 * Rig::Run adds the ticks to the same log, so one string shows which tick caused which step.
 * Further tests cover state changes from outside and inside a body, a body that throws, and the
 * default body.
 */
#include "game/core/state_machine/dk_coroutine_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/state_machine/dk_state_machine.h"

namespace game {
namespace {

enum class Phase { A, B };

struct Owner {
  std::vector<std::string> log;
  void Note(const std::string& s) { log.push_back(s); }
  std::string Joined() const {
    std::string out;
    for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
    return out;
  }
};

// A coroutine state whose body is given by the test.
class BodyState : public DkCoroutineState<Phase, Owner*> {
 public:
  using Body = std::function<engine::Routine(BodyState&)>;
  BodyState(Phase p, Owner* owner, Body body) : DkCoroutineState<Phase, Owner*>(p, owner), body_(std::move(body)) {}
  engine::Routine Coroutine() override { return body_(*this); }

 private:
  // A coroutine lambda reaches its captures through the closure object, so the closure is kept
  // here for as long as a routine made from it may be resumed.
  Body body_;
};

engine::Routine Nested(Owner* o) {
  o->Note("n1");
  co_yield nullptr;
  o->Note("n2");
}

// Owns the machine, both states and their owner. The states hold the address of the owner member,
// so a rig must stay where it was built; a and b are kept so that tests can look into the stacks.
struct Rig {
  Owner owner;
  DkStateMachine<Phase> machine{2};
  std::shared_ptr<BodyState> a;
  std::shared_ptr<BodyState> b;
  Rig(BodyState::Body bodyA, BodyState::Body bodyB = nullptr) {
    if (!bodyB)
      bodyB = [](BodyState& s) -> engine::Routine {
        s.myBehavior->Note("B");
        co_return;
      };
    a = std::make_shared<BodyState>(Phase::A, &owner, std::move(bodyA));
    b = std::make_shared<BodyState>(Phase::B, &owner, std::move(bodyB));
    machine.AddState(a);
    machine.AddState(b);
  }
  // Runs a script of ticks: 'T' a per-frame tick, 'F' a physics tick; logs the tick itself.
  std::string Run(const std::string& script) {
    for (char c : script) {
      owner.Note(std::string(1, c));
      if (c == 'T') machine.Tick();
      if (c == 'F') machine.FixedTick();
    }
    std::string out = owner.Joined();
    // Each call returns just what was noted since the previous one.
    owner.log.clear();
    return out;
  }
};

TEST(DkCoroutineStateTest, HowYieldsSteerTheSteps) {
  struct Case {
    const char* name;
    BodyState::Body body;
    const char* script;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"the body starts at the first per-frame tick after entry, not at entry or a physics tick",
       [](BodyState& s) -> engine::Routine {
         // The first F already moves the body onto the stack, but an unstarted routine is not
         // waiting for a physics step, so the first T starts it.
         s.myBehavior->Note("start");
         co_yield nullptr;
         s.myBehavior->Note("second");
       },
       "FTFT", "F T start F T second"},
      {"the physics-step marker moves each next step to a physics tick",
       [](BodyState& s) -> engine::Routine {
         s.myBehavior->Note("s0");
         co_yield engine::WaitForFixedUpdate();
         s.myBehavior->Note("s1");
         co_yield engine::WaitForFixedUpdate();
         s.myBehavior->Note("s2");
         co_yield engine::WaitForFixedUpdate();
         s.myBehavior->Note("s3");
         // After s3 the body waits for a per-frame tick again, so the next T runs s4 and the last
         // F and T find an empty stack.
         co_yield nullptr;
         s.myBehavior->Note("s4");
       },
       "TTTFTTFFTFT", "T s0 T T F s1 T T F s2 F s3 T s4 F T"},
      {"other wait objects wait for the next per-frame tick",
       [](BodyState& s) -> engine::Routine {
         s.myBehavior->Note("w0");
         // The state does not measure the 100 seconds: the wait object is neither a routine nor
         // the marker, so the next T resumes the body.
         co_yield engine::WaitForSeconds(100.0f);
         s.myBehavior->Note("w1");
         co_yield engine::WaitForEndOfFrame();
         s.myBehavior->Note("w2");
       },
       "TFTT", "T w0 F T w1 T w2"},
      {"a nested routine first steps at the next per-frame tick; the body resumes in the step it ends",
       [](BodyState& s) -> engine::Routine {
         s.myBehavior->Note("before");
         // The first T pushes Nested without stepping it. The second T runs n1; the third runs n2,
         // pops the finished routine and resumes the body in the same loop, hence "n2 after" on
         // one tick.
         co_yield Nested(s.myBehavior);
         s.myBehavior->Note("after");
         co_yield nullptr;
         s.myBehavior->Note("end");
       },
       "TFTTTT", "T before F T n1 T n2 after T end T"},
      {"once the stack runs empty nothing more is stepped",
       [](BodyState& s) -> engine::Routine {
         s.myBehavior->Note("only");
         co_return;
       },
       "TTT", "T only T T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.body);
    rig.machine.Startup(Phase::A);
    EXPECT_EQ(rig.Run(c.script), c.expected);
  }
}

TEST(DkCoroutineStateTest, AStateChangeWhileWaitingAbandonsTheBodyAndReentryStartsAfresh) {
  int bodies = 0;
  Rig rig([&bodies](BodyState& s) -> engine::Routine {
    // Kept in the coroutine's frame, so a resumed body reports its own number even after a later
    // body has raised the counter.
    int mine = ++bodies;
    s.myBehavior->Note("body" + std::to_string(mine));
    co_yield nullptr;
    s.myBehavior->Note("resumed" + std::to_string(mine));
  });
  rig.machine.Startup(Phase::A);
  EXPECT_EQ(rig.Run("T"), "T body1");
  rig.machine.SetState(Phase::B);
  EXPECT_TRUE(rig.a->coroutineStack.empty());
  EXPECT_EQ(rig.Run("T"), "T B");
  rig.machine.SetState(Phase::A);
  // The first body never logs "resumed1": leaving the state dropped it, and re-entry made a new
  // one.
  EXPECT_EQ(rig.Run("TT"), "T body2 T resumed2");
}

TEST(DkCoroutineStateTest, AStateChangeFromInsideTheBodyEndsTheStep) {
  // The body needs the rig it is being passed to, so it captures this pointer by reference and the
  // pointer is filled in afterwards.
  Rig* self = nullptr;
  Rig rig([&self](BodyState& s) -> engine::Routine {
    s.myBehavior->Note("leaving");
    // Leaving the state here clears the stack while its routine is running. The routine is parked,
    // not destroyed, so it goes on to its next yield; Step then sees that the generation has
    // changed and ignores what was yielded.
    self->machine.SetState(Phase::B);
    s.myBehavior->Note("still in the step");
    co_yield Nested(s.myBehavior);  // must not be pushed: the state has been left
    s.myBehavior->Note("never");
  });
  self = &rig;
  rig.machine.Startup(Phase::A);
  EXPECT_EQ(rig.Run("TTT"), "T leaving still in the step T B T");
  EXPECT_EQ(rig.machine.state(), Phase::B);
  EXPECT_TRUE(rig.a->coroutineStack.empty());
}

TEST(DkCoroutineStateTest, ABodyThatThrowsReachesTheOwnerAndEnds) {
  Rig rig([](BodyState& s) -> engine::Routine {
    s.myBehavior->Note("before");
    co_yield nullptr;
    throw std::runtime_error("body failed");
  });
  rig.machine.Startup(Phase::A);
  rig.machine.Tick();
  // The exception passes through Step before the routine is popped, so the finished body is still
  // on the stack.
  EXPECT_THROW(rig.machine.Tick(), std::runtime_error);
  rig.machine.Tick();  // the finished body is dropped
  EXPECT_TRUE(rig.a->coroutineStack.empty());
  rig.machine.SetState(Phase::B);
  rig.machine.SetState(Phase::A);
  rig.machine.Tick();
  // One "before" comes from the first entry and one from the re-entry; the ticks are made
  // directly, so they are not in the log.
  EXPECT_EQ(rig.owner.Joined(), "before before") << "a fresh body after re-entry";
}

TEST(DkCoroutineStateTest, TheDefaultBodyWaitsOneStepAndEnds) {
  Owner owner;
  DkStateMachine<Phase> machine(1);
  auto state = std::make_shared<DkCoroutineState<Phase, Owner*>>(Phase::A, &owner);
  machine.AddState(state);
  machine.Startup(Phase::A);
  // Entry only creates the body; the first tick pushes it and runs it to its yield, and the second
  // ends it and empties the stack.
  EXPECT_TRUE(state->coroutineStack.empty());
  machine.Tick();
  EXPECT_EQ(state->coroutineStack.size(), 1u);
  machine.Tick();
  EXPECT_TRUE(state->coroutineStack.empty());
}

}  // namespace
}  // namespace game
