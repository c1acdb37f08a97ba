/*
 * Checks camera lookup, setting validation, coordinate conversion and the projection matrices on
 * cameras made in a test world. The conversion tests use positions and angles whose results can be
 * worked out by hand, then go both ways to show that the functions invert each other. The matrix
 * test reaches the same viewport point by a separate route, so a change to only one of the two
 * shows up.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/quality_settings.h"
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

  // The two ways to drop out are tried separately: this camera is disabled itself, while the next
  // one has its object deactivated. Both keep their tags.
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // This list ignores tags, so the untagged camera is the one left.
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
  // The last accepted value is now the clamped 179, so a refused NaN must leave 179 and not the
  // earlier 75.
  c->SetFieldOfView(NAN);
  c->SetFarClipPlane(INFINITY);
  EXPECT_FLOAT_EQ(c->fieldOfView(), 179.0f);
  EXPECT_FLOAT_EQ(c->farClipPlane(), 4000.0f);
  EXPECT_TRUE(LoggedError("field of view must be a number"));
  EXPECT_TRUE(LoggedError("far clip plane must be finite"));
}

TEST_F(CameraTest, ViewportScreenAndWorldPointsConvertBothWays) {
  Screen::SetResolution(1600, 900, true);
  auto* c = MakeComponent<Camera>();
  c->transform()->SetPosition(Vector3(2, 1, -3));
  // The quarter turn also takes the camera's right from +x to -z, which is why moving right in the
  // view lowers the world z below.
  c->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +x
  // Half of 90 degrees has a tangent of 1, so half the view's height equals the distance.
  c->SetFieldOfView(90.0f);
  EXPECT_FLOAT_EQ(c->aspect(), 16.0f / 9.0f);
  EXPECT_EQ(c->pixelWidth(), 1600);

  const struct {
    Vector3 viewport;
    Vector3 world;
  } cases[] = {
      {{0.5f, 0.5f, 4}, {6, 1, -3}},                     // the centre, 4 ahead
      {{0.5f, 1.0f, 4}, {6, 5, -3}},                     // top edge: tan(45°) × 4 up
      {{1.0f, 0.5f, 2}, {4, 1, -3 - 2 * 16.0f / 9.0f}},  // right edge: to the camera's right, -z here
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.viewport.x << "," << k.viewport.y << "," << k.viewport.z);
    EXPECT_EQ(c->ViewportToWorldPoint(k.viewport), k.world);
    EXPECT_EQ(c->WorldToViewportPoint(k.world), k.viewport);
    // Pixels: float error grows with the numbers, so these compare within a thousandth.
    const Vector3 screen = c->WorldToScreenPoint(k.world);
    EXPECT_LT(Vector3::Distance(screen, Vector3(k.viewport.x * 1600, k.viewport.y * 900, k.viewport.z)), 1e-3f);
    EXPECT_LT(Vector3::Distance(c->ScreenToWorldPoint(screen), k.world), 1e-3f);
  }
  // The point is 7 units behind the camera, as x goes from 2 to -5 against the view direction.
  EXPECT_LT(c->WorldToViewportPoint(Vector3(-5, 1, -3)).z, 0.0f) << "behind the camera: negative depth";

  // The z of 0 passed here has no effect; the origin is expected at the near distance. At the top
  // edge the ray climbs as fast as it advances, hence (1, 1, 0).
  const Ray ray = c->ViewportPointToRay(Vector3(0.5f, 1.0f, 0));
  EXPECT_EQ(ray.origin(), c->ViewportToWorldPoint(Vector3(0.5f, 1.0f, c->nearClipPlane())));
  EXPECT_EQ(ray.direction(), Vector3(1, 1, 0).normalized());

  c->SetOrthographic(true);
  c->SetOrthographicSize(2.0f);
  c->SetAspect(2.0f);
  // Half the height is 2 and half the width 2 × 2 = 4. From (2, 1, -3), 3 ahead gives x = 5, 2 up
  // gives y = 3, and 4 to the right gives z = -7.
  EXPECT_EQ(c->ViewportToWorldPoint(Vector3(1, 1, 3)), Vector3(5, 3, -7));
  // Even at a corner, an orthographic ray points straight along the view.
  EXPECT_EQ(c->ViewportPointToRay(Vector3(0, 0, 0)).direction(), Vector3(1, 0, 0));
  c->SetAspect(0.0f);
  EXPECT_TRUE(LoggedError("aspect must be a positive number"));
  // The refused zero left the override of 2 in place, so only the reset brings back the ratio of
  // the screen.
  c->ResetAspect();
  EXPECT_FLOAT_EQ(c->aspect(), 16.0f / 9.0f);
}

TEST_F(CameraTest, TheProjectionMatricesAgreeWithTheViewportConversion) {
  auto* c = MakeComponent<Camera>();
  c->transform()->SetPosition(Vector3(0, 2, 0));
  c->transform()->SetRotation(Quaternion::Euler(30, 20, 0));
  // An off-centre point under both pitch and yaw, so a swapped axis or a wrong sign would not
  // cancel out.
  const Vector3 world = c->ViewportToWorldPoint(Vector3(0.8f, 0.3f, 10));
  const Vector3 view = c->worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = c->projectionMatrix() * Vector4(view.x, view.y, view.z, 1);
  // Dividing by w gives -1..1, and halving and shifting brings that back to viewport 0..1. In this
  // projection w is the negated view z, so it must equal the distance of 10.
  EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, 0.8f, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, 0.3f, 1e-4f);
  EXPECT_NEAR(clip.w, 10.0f, 1e-3f) << "the view space looks down -z";
}

}  // namespace
}  // namespace engine
