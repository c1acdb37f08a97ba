// Asking for the main camera, as code may every frame, allocates nothing.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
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

class CameraAllocationTest : public aerie::testing::WorldTest {};

TEST_F(CameraAllocationTest, MainCameraLookupAllocatesNothingAndForgetsDestroyedCameras) {
  for (int i = 0; i < 8; ++i) MakeComponent<Camera>("other");
  auto* rig = MakeComponent<Camera>("rig");
  rig->gameObject()->SetTag(Camera::kMainCameraTag);
  const long before = g_allocations.load();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Camera::main(), rig);
  EXPECT_EQ(g_allocations.load() - before, 0);

  Object::Destroy(rig->gameObject());
  StepFrame();
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
