// Asking for the main camera, as code may every frame, allocates nothing.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class CameraAllocationTest : public aerie::testing::WorldTest {};

TEST_F(CameraAllocationTest, MainCameraLookupAllocatesNothingAndForgetsDestroyedCameras) {
  for (int i = 0; i < 8; ++i) MakeComponent<Camera>("other");
  auto* rig = MakeComponent<Camera>("rig");
  rig->gameObject()->SetTag(Camera::kMainCameraTag);
  aerie::testing::AllocationCounter lookups;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Camera::main(), rig);
  EXPECT_EQ(lookups.Count(), 0);

  Object::Destroy(rig->gameObject());
  StepFrame();
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
