#include "game/vr_input/hints/pointer_dots/interaction_pointer_dots.h"

#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "game/core/updater/updater.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// A panel 2 m ahead of the camera (at the origin, looking along +z), 1 m square, facing the
// camera; two hands whose aim points the tests move.
class PointerDotsTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    // Nobody wears the headset, so the manager keeps the mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    auto* camObject = MakeObject("camera");
    camObject->SetTag(engine::Camera::kMainCameraTag);
    camObject->AddComponent<engine::Camera>();
    auto* vrObject = MakeInactiveObject("vr mode");
    vr = vrObject->AddComponent<VRModeManager>();
    vrObject->SetActive(true);
    vr->SetControllerMode(VRModeManager::MOTIONTELEPORT);
    Updater::instance();

    right = MakeAim("right aim");
    left = MakeAim("left aim");
    HandInteraction::rightHand = MakeHandInteraction(right);
    HandInteraction::leftHand = MakeHandInteraction(left);

    auto* panel = MakeInactiveObject("panel");
    panel->transform()->SetPosition({0, 0, 2});
    dots = panel->AddComponent<InteractionPointerDots>();
    dots->rightDot = MakeObject("right dot");
    dots->leftDot = MakeObject("left dot");
    panel->SetActive(true);
  }

  engine::Transform* MakeAim(const char* name) { return MakeObject(name)->transform(); }
  // The hand's interaction, never woken: only its aim ray is read.
  HandInteraction* MakeHandInteraction(engine::Transform* aim) {
    auto* h = MakeInactiveObject("hand")->AddComponent<HandInteraction>();
    h->aimTransform = aim;
    return h;
  }
  bool Shown(const engine::Ref<engine::GameObject>& dot) const { return dot->activeSelf(); }

  VRModeManager* vr = nullptr;
  InteractionPointerDots* dots = nullptr;
  engine::Transform* right = nullptr;
  engine::Transform* left = nullptr;
};

TEST_F(PointerDotsTest, EachDotShowsWhereItsHandsRayMeetsThePanelInsideItsSquare) {
  struct Case {
    const char* what;
    Vector3 aim;
    bool shown;
    Vector3 at;
  };
  const Case cases[] = {
      {"at the middle", {0, 0, 1}, true, {0, 0, 2}},
      {"near a corner", {0.2f, -0.2f, 1}, true, {0.4f, -0.4f, 2}},
      {"past the right edge", {0.3f, 0, 1}, false, {0.6f, 0, 2}},
      {"above the top", {0, 0.26f, 1}, false, {0, 0.52f, 2}},
      {"away from the panel", {0, 0, -1}, false, {}},
      {"along the panel", {1, 0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    right->SetPosition(c.aim);
    left->SetPosition({0, 0, 1});
    StepFrame();
    EXPECT_EQ(Shown(dots->rightDot), c.shown);
    if (c.at != Vector3::zero) {
      EXPECT_EQ(dots->rightDot->transform()->position(), c.at);
    }
    EXPECT_TRUE(Shown(dots->leftDot)) << "each hand has its own dot";
  }
}

TEST_F(PointerDotsTest, ATurnedPanelMeasuresItsSquareInItsOwnAxes) {
  // Turned a quarter about its forward axis and scaled wide: 3 m along its own x, now upright.
  dots->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
  dots->transform()->SetLocalScale({3, 1, 1});
  right->SetPosition({0, 0.5f, 1});  // meets the panel 1 m up: inside its long side
  left->SetPosition({0.5f, 0, 1});   // 1 m to the side: outside its short one
  StepFrame();
  EXPECT_TRUE(Shown(dots->rightDot));
  EXPECT_FALSE(Shown(dots->leftDot));
}

TEST_F(PointerDotsTest, DotsRunOnlyWithMotionControllers) {
  right->SetPosition({0, 0, 1});
  left->SetPosition({0, 0, 1});
  StepFrame();
  ASSERT_TRUE(dots->updateHandle.IsValid());
  const Updater::UpdateHandle handle = dots->updateHandle;
  const size_t lateCallbacks = Updater::instance()->LateUpdateList.size();

  vr->SetControllerMode(VRModeManager::MOTIONFPS);
  EXPECT_EQ(dots->updateHandle, handle) << "the other motion mode keeps the same callback";
  EXPECT_EQ(Updater::instance()->LateUpdateList.size(), lateCallbacks);
  StepFrame();
  EXPECT_TRUE(Shown(dots->rightDot));

  vr->SetControllerMode(VRModeManager::GAMEPADVR);
  EXPECT_FALSE(dots->updateHandle.IsValid());
  EXPECT_FALSE(Shown(dots->rightDot));
  EXPECT_FALSE(Shown(dots->leftDot));
  StepFrame();
  EXPECT_FALSE(Shown(dots->rightDot)) << "nothing moves them any more";
  EXPECT_EQ(Updater::instance()->LateUpdateList.size(), lateCallbacks - 1);

  vr->SetControllerMode(VRModeManager::MOTIONTELEPORT);
  StepFrame();
  EXPECT_TRUE(Shown(dots->rightDot));

  // Disabled, the panel stops listening and hides its dots.
  dots->SetEnabled(false);
  EXPECT_FALSE(Shown(dots->rightDot));
  vr->SetControllerMode(VRModeManager::MOTIONFPS);
  EXPECT_FALSE(dots->updateHandle.IsValid());
  engine::Object::Destroy(dots->gameObject());
  StepFrame();
}

}  // namespace
}  // namespace game
