// A dispatcher pass allocates nothing once its lists have grown to their working size: the
// lists are reused, the one-shot lists swapped, removals swap in place.
#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "game/core/updater/updater.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

using aerie::testing::AllocationsDuring;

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
