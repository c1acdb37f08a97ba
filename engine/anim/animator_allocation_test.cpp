// An animator written every frame allocates nothing once its parameters exist and its record
// has filled: the record reuses its slots.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/support/world_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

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

namespace engine {
namespace {

class AnimatorAllocationTest : public aerie::testing::WorldTest {};

TEST_F(AnimatorAllocationTest, SteadyWritesAllocateNothing) {
  auto* a = MakeComponent<Animator>();
  const int32_t pitch = Animator::StringToHash("pitch");
  auto writeFrame = [&](int frame) {
    a->SetFloat("a parameter with a long name", frame * 0.5f);
    a->SetFloat(pitch, 1.0f);
    a->SetBool("held", frame % 2 == 0);
    a->SetTrigger("grab");
    a->ResetTrigger("grab");
  };
  a->SetFloat("pitch", 0.0f);
  for (int f = 0; f < 2 * static_cast<int>(Animator::kDefaultWriteRecord); ++f) writeFrame(f);
  const long before = g_allocations.load();
  for (int f = 0; f < 1000; ++f) writeFrame(f);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
}  // namespace engine
