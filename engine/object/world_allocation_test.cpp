// A steady frame allocates nothing: per-frame callbacks, routines waiting a frame or a time,
// physics steps, delayed invocations and callback lists all reuse what they already hold.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/events/callback_list.h"
#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The counting operator new hands out malloc'ed memory that the matching delete frees; g++
// cannot see that pairing once both are inlined and would warn about it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Busy : public engine::Behaviour {
  AERIE_COMPONENT(Busy, engine::Behaviour)
 public:
  engine::CallbackList<int>* event = nullptr;
  int total = 0;
  void OnEvent(int v) { total += v; }
  void Tick() { ++total; }
  static void Describe(engine::TypeBuilder<Busy>& t) { t.Method("Tick", &Busy::Tick); }
  engine::Routine Loop() {
    while (true) {
      co_yield nullptr;
      co_yield engine::WaitForSeconds(0.05f);
      co_yield engine::WaitForFixedUpdate();
      co_yield engine::WaitForEndOfFrame();
    }
  }

 protected:
  void FixedUpdate() override { ++total; }
  void Update() override {
    if (event) event->Invoke(1);
  }
  void LateUpdate() override { ++total; }
};

class SteadyFrameTest : public aerie::testing::WorldTest {};

TEST_F(SteadyFrameTest, AllocatesNothing) {
  engine::CallbackList<int> event;
  for (int i = 0; i < 200; ++i) {
    auto* b = MakeComponent<Busy>("busy");
    b->event = i == 0 ? &event : nullptr;
    event.Add(engine::Delegate<void(int)>(b, &Busy::OnEvent));
    b->StartCoroutine(b->Loop());
    if (i % 10 == 0) b->InvokeRepeating("Tick", 0.0f, 0.1f);
  }
  world().AddStepHandler("UpdateAudio", [] {});
  StepFrames(20);  // lists reach their working size
  const long before = g_allocations.load();
  StepFrames(200);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
