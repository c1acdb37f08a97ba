// The body-offset family: the body stays under its root with the offset it had at creation and
// faces the way the player faces, by kind.
#include "game/vr_input/vr_mode/maintain_body_offset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/core/options/options_test_support.h"
#include "game/ui/main_menu/main_menu.h"
#include "game/vr_input/vr_mode/maintain_body_offset_fixed.h"
#include "game/vr_input/vr_mode/maintain_body_offset_linear.h"
#include "game/vr_input/vr_mode/vr_mode_test_support.h"

namespace game {
namespace {

// The yaw of a direction in degrees, as the body faces it.
float Yaw(engine::Vector3 v) { return std::atan2(v.x, v.z) * 57.29578f; }

// Adds a body builder and option setup to the rig fixture. MainMenuOpen is static, so TearDown
// closes the menu again for later tests.
class MaintainBodyOffsetTest : public testing::RigTest {
 protected:
  void TearDown() override {
    MainMenu::MainMenuOpen = false;
    RigTest::TearDown();
  }
  // A body 0.5 below and 0.1 behind the root, made with the root in place.
  template <typename T>
  T* MakeBody(engine::Transform* root) {
    engine::GameObject* go = MakeInactiveObject("body");
    go->transform()->SetPosition(root->position() + engine::Vector3(0.0f, -0.5f, -0.1f));
    T* body = go->AddComponent<T>();
    // The root is linked before activation because waking measures the offset from it.
    body->root = root;
    go->SetActive(true);
    return body;
  }
  void FacingOption(int value) {
    auto defs = testing::PlainDefinitions();
    defs[Options::VR_FACING].defaultValue = value;
    // Definitions are rebuilt from the plain set, so the facing value under test comes in as the
    // option's default and needs no SetOption call.
    defs[Options::VR_COMFORT_CONTROLS] = testing::Slider(-1, 1, -1);
    Options::SetDefinitions(testing::MakeDefinitions(defs));
  }
};

// The root moves and turns after the body was made. Its new position (4, 1.7, -1) plus the offset
// (0, -0.5, -0.1) gives the expected (4, 1.2, -1.1) in every case, whether or not the body turns.
// At 80 degrees of pitch the flat forward is too short, so the yaw stays 0.
TEST_F(MaintainBodyOffsetTest, TheBodyFollowsTheRootWithItsOffsetAndFlatForward) {
  struct Case {
    const char* name;
    engine::Vector3 rootEuler;
    float yaw;  // the body's resulting yaw
  };
  const Case cases[] = {
      {"turned right", {0.0f, 90.0f, 0.0f}, 90.0f},
      {"turned and looking down a little", {30.0f, -45.0f, 0.0f}, -45.0f},
      {"looking almost straight down keeps the facing", {80.0f, 90.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform* root = MakeObject("head")->transform();
    root->SetPosition(engine::Vector3(1.0f, 1.6f, 2.0f));
    auto* body = MakeBody<MaintainBodyOffset>(root);
    root->SetPositionAndRotation(engine::Vector3(4.0f, 1.7f, -1.0f), engine::Quaternion::Euler(c.rootEuler));
    StepFrame();
    EXPECT_LT((body->transform()->position() - engine::Vector3(4.0f, 1.2f, -1.1f)).magnitude(), 1e-4f);
    EXPECT_NEAR(Yaw(body->transform()->forward()), c.yaw, 0.05f);
    // The body stays upright even where the root looks down by 30 degrees.
    EXPECT_NEAR(body->transform()->forward().y, 0.0f, 1e-4f);
    engine::Object::DestroyImmediate(body->gameObject());
    engine::Object::DestroyImmediate(root->gameObject());
  }
}

// Runs one frame without a camera and one with it, since the body must hold its place in the first
// and jump to the camera in the second.
TEST_F(MaintainBodyOffsetTest, TheFixedBodyStandsAtTheMainCamera) {
  engine::GameObject* body = MakeObject("body");
  body->AddComponent<MaintainBodyOffsetFixed>();
  body->transform()->SetPosition(engine::Vector3(9.0f, 9.0f, 9.0f));
  StepFrame();
  EXPECT_EQ(body->transform()->position(), engine::Vector3(9.0f, 9.0f, 9.0f)) << "no main camera: it stays";
  engine::GameObject* cam = MakeObject("camera");
  // The tag is set so that this camera counts as the main one.
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  cam->transform()->SetPosition(engine::Vector3(1.0f, 2.0f, 3.0f));
  StepFrame();
  EXPECT_EQ(body->transform()->position(), engine::Vector3(1.0f, 2.0f, 3.0f));
}

// Covers the ways to a facing that involve no damping, so one frame is enough to reach the final
// yaw. The menu row has the facing option on and the rig at 70 degrees, and still expects 0, as
// the menu is checked first.
TEST_F(MaintainBodyOffsetTest, TheLinearBodyFacesByMenuOptionAndRig) {
  struct Case {
    const char* name;
    bool menuOpen;
    int facingOption;
    engine::Vector3 rigEuler;
    float yaw;
  };
  const Case cases[] = {
      {"main menu open: world forward", true, 1, {0.0f, 70.0f, 0.0f}, 0.0f},
      {"facing option off: the rig's forward", false, 0, {0.0f, 70.0f, 0.0f}, 70.0f},
      {"facing option off, rig tilted: flattened", false, 0, {40.0f, -30.0f, 0.0f}, -30.0f},
      {"facing option off, rig facing almost straight down: kept", false, 0, {89.0f, -30.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options::ResetForTests();
    FacingOption(c.facingOption);
    MakeManager();
    MainMenu::MainMenuOpen = c.menuOpen;
    engine::Transform* rig = manager->oculusConfig.teleportRoot.Get();
    auto* body = MakeBody<MaintainBodyOffsetLinear>(manager->oculusConfig.head.Get());
    // The rig turns only after the body exists, so the offset was measured with the rig unturned.
    rig->SetRotation(engine::Quaternion::Euler(c.rigEuler));
    StepFrame();
    EXPECT_NEAR(Yaw(body->transform()->forward()), c.yaw, 0.05f);
    // The head is a point 1.6 up in the rig's space. Tilting the rig lowers it, and the body must
    // stay 0.5 below wherever it ends up.
    EXPECT_NEAR(body->transform()->position().y, rig->TransformPoint(engine::Vector3(0.0f, 1.6f, 0.0f)).y - 0.5f,
                1e-4f);
    engine::Object::DestroyImmediate(body->gameObject());
    engine::Object::DestroyImmediate(manager->gameObject());
  }
}

// The head turns while the rig stays, so the change in yaw comes from the damped angle alone.
TEST_F(MaintainBodyOffsetTest, WithTheFacingOptionTheBodyTurnsTowardsTheHeadWithDamping) {
  FacingOption(1);
  MakeManager();
  engine::Transform* head = manager->oculusConfig.head.Get();
  auto* body = MakeBody<MaintainBodyOffsetLinear>(head);
  head->SetLocalRotation(engine::Quaternion::Euler(0.0f, 60.0f, 0.0f));
  StepFrame();
  const float first = Yaw(body->transform()->forward());
  EXPECT_GT(first, 0.5f);
  EXPECT_LT(first, 30.0f) << "damped: one frame turns only part of the way";
  StepFrames(72);
  EXPECT_NEAR(Yaw(body->transform()->forward()), 60.0f, 0.5f);

  // Looking almost straight down (forward height -0.7) the head's yaw is not trusted: the body
  // keeps turning towards the last target it had.
  head->SetLocalRotation(engine::Quaternion::Euler(0.0f, -60.0f, 0.0f));
  // One frame is enough to record -60 as the target while the body is still on its way there.
  StepFrame();
  const float turning = Yaw(body->transform()->forward());
  ASSERT_LT(turning, 60.0f);
  // The yaw of 170 is a decoy: had the steep look been accepted, the body would settle there and
  // not at -60.
  head->SetLocalRotation(engine::Quaternion::Euler(45.0f, 170.0f, 0.0f));
  ASSERT_NEAR(head->forward().y, -0.707f, 0.01f);
  StepFrames(72);
  EXPECT_NEAR(Yaw(body->transform()->forward()), -60.0f, 0.5f);
  EXPECT_FLOAT_EQ(body->lastTargetRotation, -60.0f);
}

// With the time scale at 0 the frames pass no game time, so the damping makes no progress however
// many run.
TEST_F(MaintainBodyOffsetTest, APausedGameDoesNotTurnTheDampedBody) {
  FacingOption(1);
  MakeManager();
  engine::Transform* head = manager->oculusConfig.head.Get();
  auto* body = MakeBody<MaintainBodyOffsetLinear>(head);
  engine::Time::SetTimeScale(0.0f);
  head->SetLocalRotation(engine::Quaternion::Euler(0.0f, 60.0f, 0.0f));
  StepFrames(10);
  EXPECT_NEAR(Yaw(body->transform()->forward()), 0.0f, 0.01f);
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace game
