/*
 * Checks through gtest when started routines and delayed calls run, counted in frames. The tests
 * start coroutines on a Host component, step the engine by hand and compare the frame number a
 * routine wrote, or a counter it raised, with the expected one. Routine bodies write through
 * pointers or reference captures to locals of the test, which therefore have to outlive the last
 * step. One test drives a Routine directly through MoveNext, without the runner.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/object/world.h"
#include "engine/routine/routine_runner.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Coroutine;
using engine::Routine;
using engine::Time;
using engine::YieldKind;

class Host : public engine::Behaviour {
  AERIE_COMPONENT(Host, engine::Behaviour)
 public:
  int pings = 0;
  void Ping() { ++pings; }
  // Registers Ping under its name, which is how the string form of Invoke finds it.
  static void Describe(engine::TypeBuilder<Host>& t) { t.Method("Ping", &Host::Ping); }
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

class CountingWait : public engine::CustomYieldInstruction {
 public:
  explicit CountingWait(int n) : left_(n) {}
  // Counts down on each poll, so CountingWait(3) answers true, true, false and lets its routine go
  // on at the third poll.
  bool keepWaiting() override { return --left_ > 0; }

 private:
  int left_;
};

// Yields n times and then records the frame in which it ended: started before frame 1, Frames(2)
// writes 2.
Routine Frames(int n, int* done = nullptr) {
  for (int i = 0; i < n; ++i) co_yield nullptr;
  if (done) *done = Time::frameCount();
}

class RoutineTest : public aerie::testing::WorldTest {
 protected:
  Host* host = nullptr;
  void SetUp() override { host = MakeComponent<Host>("host"); }
  // Steps frames until `*flag` is set; returns the frame it was set in (-1: never).
  int FrameWhen(const int& flag, int maxFrames = 40) {
    // The flag is a reference, so a write made by a routine during StepFrame ends the loop. It
    // must start negative: with 0 no frame would be stepped.
    for (int i = 0; i < maxFrames && flag < 0; ++i) StepFrame();
    return flag;
  }
};

// A frame lasts about 0.0139 s (7 frames make 0.097 s), so 0.1 s has passed only in frame 8. At
// half speed the same wait takes 0.2 s of real time, or 14.4 frames, hence frame 15.
TEST_F(RoutineTest, EveryYieldKindResumesInItsFrame) {
  struct Case {
    const char* name;
    float scale;
    std::function<Routine(int*)> make;
    int wantFrame;
  };
  const Case cases[] = {
      {"next frame", 1,
       [](int* r) -> Routine {
         co_yield nullptr;
         *r = Time::frameCount();
       },
       1},
      {"seconds", 1,
       [](int* r) -> Routine {
         co_yield engine::WaitForSeconds(0.1f);
         *r = Time::frameCount();
       },
       8},
      {"seconds at half speed", 0.5f,
       [](int* r) -> Routine {
         co_yield engine::WaitForSeconds(0.1f);
         *r = Time::frameCount();
       },
       15},
      {"real time while paused", 0,
       [](int* r) -> Routine {
         co_yield engine::WaitForSecondsRealtime(0.1f);
         *r = Time::frameCount();
       },
       8},
      {"physics step", 1,
       [](int* r) -> Routine {
         co_yield engine::WaitForFixedUpdate();
         *r = Time::frameCount();
       },
       2},
      {"end of frame", 1,
       [](int* r) -> Routine {
         co_yield engine::WaitForEndOfFrame();
         *r = Time::frameCount();
       },
       1},
      {"wait object", 1,
       [](int* r) -> Routine {
         co_yield std::make_shared<CountingWait>(3);
         *r = Time::frameCount();
       },
       3},
      {"nested routine", 1,
       [](int* r) -> Routine {
         co_yield Frames(2);
         *r = Time::frameCount();  // in the same step as the nested one ended
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh engine, so the frame numbers count from zero again and the
    // host has to be made anew.
    aerie::testing::ResetEngineState();
    host = MakeComponent<Host>();
    Time::SetTimeScale(c.scale);
    int resumed = -1;
    Coroutine co = host->StartCoroutine(c.make(&resumed));
    EXPECT_TRUE(co.IsRunning());
    EXPECT_EQ(FrameWhen(resumed), c.wantFrame);
    EXPECT_FALSE(co.IsRunning());
  }
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndAYieldNeverResumesInItsOwnFrame) {
  int before = 0, after = 0;
  // The coroutine reads its captures through the lambda object, so `body` has to stay alive while
  // the routine waits; a temporary lambda would leave it dangling.
  auto body = [&]() -> Routine {
    ++before;
    co_yield nullptr;
    ++after;
    co_yield engine::WaitForEndOfFrame();
    ++after;
  };
  host->onUpdate = [&] {
    if (Time::frameCount() == 3) host->StartCoroutine(body());
  };
  StepFrames(2);
  EXPECT_EQ(before, 0);
  StepFrame();  // frame 3: started in Update, runs to its first wait only
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  StepFrame();  // frame 4: resumed, then the end-of-frame wait of the same frame
  EXPECT_EQ(after, 2);
}

TEST_F(RoutineTest, WaitingForAStartedCoroutine) {
  int innerDone = -1, waiterDone = -1;
  // Started before the waiter, so in frame 3 it has already ended when the waiter's turn comes,
  // and both record 3.
  Coroutine inner = host->StartCoroutine(Frames(3, &innerDone));
  auto waiter = [&](Coroutine c) -> Routine {
    co_yield c;
    waiterDone = Time::frameCount();
  };
  host->StartCoroutine(waiter(inner));
  EXPECT_EQ(FrameWhen(waiterDone), 3);
  EXPECT_EQ(innerDone, 3);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectButNotWhenDisabled) {
  int ran = 0;
  auto forever = [&]() -> Routine {
    while (true) {
      ++ran;
      co_yield nullptr;
    }
  };
  Coroutine c = host->StartCoroutine(forever());
  // Disabling the component leaves the routine running: one pass at the start and one in the step
  // make 2. Deactivating the object ends it at once, and activating it again does not bring it
  // back.
  host->SetEnabled(false);
  StepFrame();
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(c.IsRunning());
  host->gameObject()->SetActive(false);
  EXPECT_FALSE(c.IsRunning());
  host->gameObject()->SetActive(true);
  StepFrame();
  EXPECT_EQ(ran, 2);

  Coroutine d = host->StartCoroutine(forever());
  // Destroy takes effect during the next step, so the routine is checked after it.
  engine::Object::Destroy(host->gameObject());
  StepFrame();
  EXPECT_FALSE(d.IsRunning());
  EXPECT_EQ(world().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StopOneStopAllAndStopFromInside) {
  int a = 0, b = 0;
  auto loop = [](int* n) -> Routine {
    while (true) {
      ++*n;
      co_yield nullptr;
    }
  };
  Coroutine ca = host->StartCoroutine(loop(&a));
  Coroutine cb = host->StartCoroutine(loop(&b));
  // Stopped before any frame, the first loop keeps the single count from its start, while the
  // second gets another in the step.
  host->StopCoroutine(ca);
  StepFrame();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_TRUE(cb.IsRunning());
  host->StopCoroutine(Coroutine{});  // empty: ignored
  host->StopAllCoroutines();
  EXPECT_FALSE(cb.IsRunning());

  int after = 0;
  auto selfStop = [&]() -> Routine {
    co_yield nullptr;
    host->StopAllCoroutines();
    ++after;  // the current step still ends normally
    co_yield nullptr;
    ++after;
  };
  host->StartCoroutine(selfStop());
  StepFrames(3);
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, RefusedOnInactiveObjectAndExceptionsEndTheRoutine) {
  auto* off = MakeInactiveObject("off");
  auto* sleeper = off->AddComponent<Host>();
  // The refused start returns an empty Coroutine, which tests as false.
  EXPECT_FALSE(sleeper->StartCoroutine(Frames(1)));
  EXPECT_TRUE(LoggedError("inactive"));

  auto failing = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("routine failed");
  };
  Coroutine c = host->StartCoroutine(failing());
  StepFrame();
  EXPECT_TRUE(LoggedException("routine failed"));
  EXPECT_FALSE(c.IsRunning());
}

TEST_F(RoutineTest, SteppedByHandExposesWhatWasYielded) {
  auto body = []() -> Routine {
    co_yield engine::WaitForFixedUpdate();
    co_yield nullptr;
    co_yield Frames(1);
    co_yield engine::WaitForSeconds(2);
  };
  Routine r = body();  // a routine can be made now and started or stepped later
  // Nothing of the body has run yet; the first MoveNext takes it to its first yield.
  EXPECT_TRUE(r.Current().IsNothing());
  ASSERT_TRUE(r.MoveNext());
  EXPECT_TRUE(r.Current().IsWaitForFixedUpdate());
  ASSERT_TRUE(r.MoveNext());
  EXPECT_TRUE(r.Current().IsNothing());
  EXPECT_FALSE(r.Current().IsWaitForFixedUpdate());
  ASSERT_TRUE(r.MoveNext());
  ASSERT_TRUE(r.Current().IsRoutine());
  // Stepped by hand, a nested routine is not run by its parent: the caller takes it out and drives
  // it, and the parent goes on at its own next MoveNext.
  Routine nested = r.Current().TakeRoutine();
  EXPECT_TRUE(nested.MoveNext());
  EXPECT_FALSE(nested.MoveNext());
  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(r.Current().kind(), YieldKind::Seconds);
  EXPECT_FLOAT_EQ(r.Current().seconds(), 2.0f);
  EXPECT_FALSE(r.MoveNext());
  EXPECT_TRUE(r.done());
  EXPECT_FALSE(r.MoveNext());

  auto throws = []() -> Routine {
    throw std::runtime_error("bad step");
    // Never reached, but it makes the lambda a coroutine. Without it the exception would leave the
    // call to throws() instead of MoveNext.
    co_return;
  };
  Routine t = throws();
  EXPECT_THROW(t.MoveNext(), std::runtime_error);
  EXPECT_TRUE(t.done());
}

TEST_F(RoutineTest, DelayedInvocationsOnGameTime) {
  host->Invoke("Ping", 0.1f);
  EXPECT_TRUE(host->IsInvoking("Ping"));
  StepFrames(7);  // 0.097 s
  EXPECT_EQ(host->pings, 0);
  StepFrame();
  EXPECT_EQ(host->pings, 1);
  EXPECT_FALSE(host->IsInvoking());

  host->InvokeRepeating("Ping", 0.0f, 0.5f);
  // The three repeats add to the ping of the first part, which gives 4.
  StepSeconds(1.01f);
  EXPECT_EQ(host->pings, 4);  // at 0, 0.5 and 1.0 s
  host->CancelInvoke();
  StepSeconds(1.0f);
  EXPECT_EQ(host->pings, 4);

  int calls = 0;
  host->Invoke([&] { ++calls; }, 0.0f);
  Time::SetTimeScale(0.0f);
  StepFrames(3);
  EXPECT_EQ(calls, 1);  // due at once, even while paused
  host->Invoke([&] { ++calls; }, 0.1f);
  StepFrames(20);
  EXPECT_EQ(calls, 1);  // game time stands still

  // The unknown name is reported when the call is scheduled, before any frame is stepped.
  host->Invoke("Missing", 1.0f);
  EXPECT_TRUE(LoggedError("Missing"));
  Time::SetTimeScale(1.0f);
  // The 0.1 s call from above is still pending here; it goes with its object, so 0.2 s of running
  // time leave the count at 1.
  engine::Object::DestroyImmediate(host->gameObject());
  StepSeconds(0.2f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
