#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class CameraTest : public aerie::testing::WorldTest {};

TEST_F(CameraTest, MainIsFirstEnabledActiveCameraTaggedMain) {
  auto* untagged = MakeComponent<Camera>("map camera");
  EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never main";

  auto* first = MakeComponent<Camera>("rig camera");
  first->gameObject()->SetTag(Camera::kMainCameraTag);
  auto* second = MakeComponent<Camera>("flat camera");
  second->gameObject()->SetTag(Camera::kMainCameraTag);
  EXPECT_EQ(Camera::main(), first);

  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});
}

TEST_F(CameraTest, KeepsViewSettingsAndRefusesNonNumbers) {
  auto* c = MakeComponent<Camera>();
  EXPECT_EQ(c->cullingMask(), -1);
  EXPECT_TRUE(c->useOcclusionCulling());
  c->SetCullingMask(1 << 5);
  c->SetUseOcclusionCulling(false);
  c->SetFarClipPlane(4000.0f);
  c->SetFieldOfView(75.0f);
  EXPECT_EQ(c->cullingMask(), 1 << 5);
  EXPECT_FALSE(c->useOcclusionCulling());
  EXPECT_FLOAT_EQ(c->farClipPlane(), 4000.0f);
  EXPECT_FLOAT_EQ(c->fieldOfView(), 75.0f);

  c->SetFieldOfView(500.0f);
  EXPECT_FLOAT_EQ(c->fieldOfView(), 179.0f);
  c->SetFieldOfView(NAN);
  c->SetFarClipPlane(INFINITY);
  EXPECT_FLOAT_EQ(c->fieldOfView(), 179.0f);
  EXPECT_FLOAT_EQ(c->farClipPlane(), 4000.0f);
  EXPECT_TRUE(LoggedError("field of view must be a number"));
  EXPECT_TRUE(LoggedError("far clip plane must be finite"));
}

}  // namespace
}  // namespace engine
