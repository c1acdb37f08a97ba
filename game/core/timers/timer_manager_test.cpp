/*
 * Adds timers through the static interface, steps the world at ten frames per second and checks
 * what fired and when. Adding takes a record from the pool and puts it in the heap; the
 * dispatcher's pass in each frame pops due records, returns them to the pool and calls their
 * callback or action. Expected times are therefore multiples of 0.1 s, and a timer fires in the
 * first pass that is not earlier than its expiry. The world reset around each test also discards
 * the timer service, so pending timers do not carry over.
 */
#include "game/core/timers/timer_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/core/timers/time_manager.h"
#include "game/core/timers/timer_test_world.h"

namespace game {
namespace {

using testing::TimerWorldTest;

// Callbacks made by Note write to this fixture. TearDown resets the world, and with it the pending
// timers, before the fixture's members are destroyed.
class TimerManagerTest : public TimerWorldTest {
 protected:
  std::vector<std::string> fired;
  TimerManager::Callback Note(std::string what) {
    return TimerManager::Callback([this, what] { fired.push_back(what); });
  }
};

// A listener whose member function serves as the callback, so that equal callbacks exist.
struct Listener {
  int calls = 0;
  void OnTimer() { ++calls; }
};

// Counts calls made through the interface, with no callback object involved.
struct Action : TimerManager::ITimerAction {
  int calls = 0;
  void OnTimer() override { ++calls; }
};

TEST_F(TimerManagerTest, TimersFireInExpiryOrder) {
  // Added out of order and with 25 and 30 twice: equal expiries must both be kept. The heap
  // promises no order between them, and their equal names keep the check independent of it.
  for (int seconds : {10, 5, 30, 25, 25, 30, 2}) {
    TimerManager::AddTimer(static_cast<float>(seconds), Note(std::to_string(seconds)));
  }
  RunUntil(31.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"2", "5", "10", "25", "25", "30", "30"}));
  EXPECT_EQ(TimerManager::instance().PendingCount(), 0);
}

TEST_F(TimerManagerTest, ATimerFiresInTheFirstPassAtOrAfterItsTime) {
  TimerManager::AddTimer(0.5f, Note("half"));
  Frames(4);  // level time 0.4
  EXPECT_TRUE(fired.empty());
  // The fifth frame brings level time to 0.5. A record is held back only while its expiry is
  // greater than the current time, so an equal time fires.
  Frames(1);
  EXPECT_EQ(fired, std::vector<std::string>{"half"});
}

TEST_F(TimerManagerTest, TimersRunOnGameTimeAndWaitThroughAPause) {
  TimerManager::AddTimer(1.0f, Note("one"));
  engine::Time::SetTimeScale(0.0f);
  Frames(100);
  EXPECT_TRUE(fired.empty());
  engine::Time::SetTimeScale(1.0f);
  // Ten steps of 0.1 s reach about 1.0; the eleventh covers a float sum that ends just below it.
  Frames(11);
  EXPECT_EQ(fired, std::vector<std::string>{"one"});
}

TEST_F(TimerManagerTest, ASourceThatIsDestroyedStopsItsTimerButAnInactiveOneDoesNot) {
  engine::GameObject* destroyed = engine::GameObject::Create("destroyed");
  engine::GameObject* inactive = engine::GameObject::Create("inactive");
  TimerManager::AddTimer(1.0f, Note("destroyed source"), destroyed);
  TimerManager::AddTimer(1.0f, Note("inactive source"), inactive);
  TimerManager::AddTimer(1.0f, Note("no source"));
  // The source was alive when the timer was added, which made it a safe timer. It is looked at
  // again when the record comes due, and the record is then dropped without a call.
  engine::Object::Destroy(destroyed);
  inactive->SetActive(false);
  RunUntil(2.0f);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "destroyed source"), 0);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), "inactive source"), 1);
}

TEST_F(TimerManagerTest, RemovalDisarmsOneTimerWithAnEqualCallbackOrTheSameAction) {
  Listener listener;
  TimerManager::Callback cb(&listener, &Listener::OnTimer);
  TimerManager::AddTimer(1.0f, cb);
  TimerManager::AddTimer(1.0f, TimerManager::Callback(&listener, &Listener::OnTimer));
  // A newly built callback matches because equality goes by target object and method. One of the
  // two equal timers is disarmed and the other still fires, hence the single call below.
  EXPECT_TRUE(TimerManager::RemoveTimer(TimerManager::Callback(&listener, &Listener::OnTimer)));

  Action a, b;
  TimerManager::AddTimer(1.0f, &a);
  TimerManager::AddTimer(1.0f, &a);
  TimerManager::AddTimer(1.0f, &b);
  EXPECT_TRUE(TimerManager::RemoveTimer(&a));
  EXPECT_TRUE(TimerManager::RemoveTimer(&a));
  EXPECT_FALSE(TimerManager::RemoveTimer(&a)) << "both of a's timers are disarmed";

  Listener stranger;
  // The same method on another object is not equal, so nothing is disarmed.
  EXPECT_FALSE(TimerManager::RemoveTimer(TimerManager::Callback(&stranger, &Listener::OnTimer)));
  // An empty callback is refused before the search starts, so it cannot match the records that
  // hold an action or have been disarmed.
  EXPECT_FALSE(TimerManager::RemoveTimer(TimerManager::Callback()));

  // Two callback timers and three action timers were added. Removal clears what a record would
  // call but leaves it in the heap until it expires.
  EXPECT_EQ(TimerManager::instance().PendingCount(), 5) << "disarmed records wait for their time";
  RunUntil(1.5f);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(TimerManager::instance().PendingCount(), 0);
}

TEST_F(TimerManagerTest, ATimerAddedByACallbackWithNoDelayFiresInTheSamePass) {
  int frameOfFirst = -1;
  int frameOfSecond = -1;
  // The pass reads the level time once and loops while the top record is due. The inner timer
  // expires at that same time, so the loop picks it up before it ends. It may even use the outer
  // timer's record, which went back to the pool before the call.
  TimerManager::AddTimer(0.5f, TimerManager::Callback([&] {
                           frameOfFirst = engine::Time::frameCount();
                           TimerManager::AddTimer(
                               0.0f, TimerManager::Callback([&] { frameOfSecond = engine::Time::frameCount(); }));
                         }));
  RunUntil(1.0f);
  ASSERT_GT(frameOfFirst, 0);
  EXPECT_EQ(frameOfSecond, frameOfFirst);
}

TEST_F(TimerManagerTest, AbsoluteClockTimes) {
  Frames(20);  // the clock reads about 2000 ms
  uint64_t now = TimeManager::instance().GetGlobalTimeMilliseconds();
  // Keeps the unsigned now - 1000 below from wrapping round to a huge time.
  ASSERT_GT(now, 1000u);
  struct Case {
    const char* name;
    uint64_t at;
    int earliest, latest;  // frames until it fires, at 10 frames per second
  };
  // 1000 ms become a delay of 1.0 s, ten frames of 0.1 s, or eleven if rounding falls short. Times
  // already reached become a delay of 0 and need one frame.
  const std::vector<Case> cases = {
      {"a time one second ahead", now + 1000, 10, 11},
      {"the clock's own reading", now, 1, 1},
      {"a time already passed fires at the next pass instead of never", now - 1000, 1, 1},
      {"the very first reading", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool done = false;
    TimerManager::AddTimer(c.at, TimerManager::Callback([&done] { done = true; }));
    int frames = 0;
    // The limit ends the loop for a timer that never fires, and the check against the latest frame
    // then fails.
    while (!done && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_GE(frames, c.earliest);
    EXPECT_LE(frames, c.latest);
    now = TimeManager::instance().GetGlobalTimeMilliseconds();
  }
}

TEST_F(TimerManagerTest, ActionsAreCalledThroughTheirInterface) {
  Action action;
  TimerManager::AddTimer(0.2f, &action);
  // The cast selects the overload for clock readings; a plain int would be ambiguous between float
  // and uint64_t. With the clock near 0, a reading of 300 ms means a delay of about 0.3 s.
  TimerManager::AddTimer(static_cast<uint64_t>(300), &action);
  RunUntil(0.4f);
  EXPECT_EQ(action.calls, 2);
}

TEST_F(TimerManagerTest, AThrowingTimerIsLoggedByTheDispatcherAndTheOthersFireInTheNextPass) {
  engine::LogCapture capture;
  // The expiries 0.15, 0.18 and 0.19 all lie between the passes at 0.1 and 0.2.
  TimerManager::AddTimer(0.15f, TimerManager::Callback([] { throw std::runtime_error("timer failed"); }));
  TimerManager::AddTimer(0.18f, Note("a"));
  TimerManager::AddTimer(0.19f, Note("b"));
  RunUntil(0.2f);  // all three are due in the same pass; the first throws
  EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "timer failed"));
  EXPECT_TRUE(fired.empty());
  // The exception left the pass early. The failed record had been popped before its call, so it
  // does not run again, while the other two were still in the heap.
  Frames(1);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(TimerManager::instance().PendingCount(), 0);
}

TEST_F(TimerManagerTest, SpentRecordsAreReused) {
  Action action;
  for (int round = 0; round < 5; ++round) {
    // Each round takes 50 records and one frame gives them all back. The next round draws on the
    // pool before making new ones, so its size stays at 50 and not 250.
    for (int i = 0; i < 50; ++i) TimerManager::AddTimer(0.0f, &action);
    Frames(1);
  }
  EXPECT_EQ(action.calls, 250);
  EXPECT_EQ(TimerManager::instance().unusedTimers.size(), 50u) << "fifty records serve every round";
}

}  // namespace
}  // namespace game
