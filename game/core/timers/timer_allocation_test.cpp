// Adding and firing timers allocates nothing once the pool holds spent records, whether the
// caller hands over an action or a callback bound to one of its methods; the frames that
// run them (the dispatcher's pass included) allocate nothing either.
#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "game/core/timers/timer_manager.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

using aerie::testing::AllocationsDuring;

// Re-arms itself every time it fires, through both kinds of timer.
struct Repeater : TimerManager::ITimerAction {
  int fired = 0;
  float delay = 0.0f;
  void OnTimer() override {
    ++fired;
    TimerManager::AddTimer(delay, this);
  }
  void OnCallback() {
    ++fired;
    TimerManager::AddTimer(delay, TimerManager::Callback(this, &Repeater::OnCallback));
  }
};

TEST(TimerAllocation, ManyFramesOfTimersAllocateNothing) {
  engine::World::Reset();
  std::vector<Repeater> repeaters(40);
  for (size_t i = 0; i < repeaters.size(); ++i) {
    Repeater& r = repeaters[i];
    r.delay = 0.01f * static_cast<float>(1 + i % 7);
    if (i % 2 == 0) {
      TimerManager::AddTimer(r.delay, &r);
    } else {
      TimerManager::AddTimer(r.delay, TimerManager::Callback(&r, &Repeater::OnCallback));
    }
  }
  engine::World::Current().RunFrames(100);  // the pool and the heap reach their working size

  long count = AllocationsDuring([] { engine::World::Current().RunFrames(2000); });
  EXPECT_EQ(count, 0);
  int total = 0;
  for (const Repeater& r : repeaters) total += r.fired;
  EXPECT_GT(total, 2000 * 6);
  engine::World::Reset();
}

}  // namespace
}  // namespace game
