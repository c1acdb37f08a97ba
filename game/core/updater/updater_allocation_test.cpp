// A dispatcher pass allocates nothing once its lists have grown to their working size: the
// lists are reused, the one-shot lists swapped, removals swap in place.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "game/core/updater/updater.h"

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

// A registering class as the game writes them: its callback objects are made once and
// reused, it re-registers while its handle is invalid and removes itself again.
struct Registrant {
  Updater& u;
  int frames = 0;
  Updater::UpdateHandle handle;
  Updater::UpdateHandle lateHandle;
  Updater::Callback onUpdate;
  Updater::Callback onLate;
  Updater::Callback oneShot;

  explicit Registrant(Updater& updater) : u(updater) {
    onUpdate = [this] {
      ++frames;
      u.AddSingleUpdate(oneShot);
      if (frames % 3 == 0) {
        u.RemoveUpdate(handle);  // deferred to the end of the pass
        handle.Invalidate();
      }
    };
    onLate = [this] {
      if (frames % 5 == 0) u.RemoveCurrentUpdate();
    };
    oneShot = [this] { ++frames; };
  }
  void Enable() {
    if (!handle.IsValid()) handle = u.AddUpdate(onUpdate);
    if (frames % 5 == 0) lateHandle = u.AddLateUpdate(onLate);
  }
};

TEST(UpdaterAllocation, ManyFramesOfSteadyWorkAllocateNothing) {
  engine::World::Reset();
  Updater& u = *Updater::instance();
  std::vector<std::unique_ptr<Registrant>> registrants;
  for (int i = 0; i < 60; ++i) registrants.push_back(std::make_unique<Registrant>(u));
  int preLateRuns = 0;
  u.AddPreLateUpdate([&preLateRuns] { ++preLateRuns; });

  auto frame = [&] {
    for (auto& r : registrants) r->Enable();
    u.RunUpdatePass();
    u.RunPreLateUpdatePass();
    u.RunLateUpdatePass();
  };
  for (int f = 0; f < 50; ++f) frame();  // the lists reach their working size

  long count = AllocationsDuring([&] {
    for (int f = 0; f < 2000; ++f) frame();
  });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(preLateRuns, 2050);
  engine::World::Reset();
}

}  // namespace
}  // namespace game
