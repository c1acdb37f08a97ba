// Adding and firing timers allocates nothing once the pool holds spent records, whether the
// caller hands over an action or a callback bound to one of its methods; the frames that
// run them (the dispatcher's pass included) allocate nothing either.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "game/core/timers/timer_manager.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// The counting operator new hands out malloc'ed memory that the matching delete frees; g++
// cannot see that pairing once both are inlined and would warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace game {
namespace {

long AllocationsDuring(auto&& work) {
  long before = allocations.load();
  work();
  return allocations.load() - before;
}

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
