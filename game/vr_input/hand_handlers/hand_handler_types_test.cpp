/*
 * Checks that handlers authored as scene text come out with the fields the text gives, and that
 * those fields steer what the handlers read from the runtime. The fixture registers the types
 * before each test, since the scene names its components by type. The first test builds and
 * activates a small rig, feeds button and stick input to the headset runtime, and steps a frame
 * before asking the handlers. The second builds a hand in code with an action name that is not
 * found.
 */
#include "game/vr_input/hand_handlers/hand_handler_types.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/scene/scene_reader.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "game/vr_input/hand_handlers/steam_vr_hand_handler.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using platform::xr::Button;
using platform::xr::Controller;
using platform::xr::HeadsetRuntime;

class HandHandlerTypesTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { RegisterHandHandlerTypes(); }
};

TEST_F(HandHandlerTypesTest, ScenesAuthorTheHandlersBindingsAndTheHandlersReadThem) {
  const engine::BuiltObjects built = engine::SceneReader::Build("rig scene", R"(
objects:
  - id: 1
    name: TrackingSpace
  - id: 2
    name: LeftHand
    parent: 1
    components:
      - type: OculusHandHandler
        fields:
          controller: 1
          origin: {ref: 1}
          secondaryButton: 2
          axisCutoff: 0.3
  - id: 3
    name: DesktopHandRoot
    parent: 1
  - id: 4
    name: DesktopHand
    parent: 3
    components:
      - type: SteamVRHandHandler
        fields:
          steamInputSource: 1
          skeletonAction: SkeletonLeftHand
          poseAction: Pose
          skeletonMode: 2
          transformSpace: 1
          rangeOfMotion: 1
)",
                                                                nullptr);
  // Activation follows the building of all four objects, and the skeleton checks below rely on the
  // authored fields being in place by the time the hand is enabled.
  engine::SceneReader::Activate(built);
  ASSERT_EQ(built.objects.size(), 4u);
  EXPECT_FALSE(LoggedError("rig scene"));

  auto* touch = built.objects[1]->GetComponent<OculusHandHandler>();
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(touch->controller, Controller::LTouch);
  EXPECT_EQ(touch->origin.Get(), built.objects[0]->transform());
  EXPECT_EQ(touch->secondaryButton, Button::Two);
  EXPECT_EQ(touch->triggerButton, Button::PrimaryIndexTrigger) << "unauthored bindings keep their defaults";
  HeadsetRuntime::SetButton(Controller::LTouch, Button::Two, true);
  // The push of 0.4 lies above the authored cutoff of 0.3, so it must count as a snap to the
  // right.
  HeadsetRuntime::SetAxis2D(Controller::LTouch, platform::xr::Axis2D::PrimaryThumbstick, {0.4f, 0.0f});
  // The input is set first, then the runtime's frame is ended, then the world steps; the handler
  // is queried only after all three.
  HeadsetRuntime::EndFrame(1.0f / 72.0f);
  StepFrame();
  EXPECT_TRUE(touch->SecondaryDown()) << "the authored secondary button";
  EXPECT_TRUE(touch->SnapRightDown()) << "the authored cutoff";

  auto* desktop = built.objects[3]->GetComponent<SteamVRHandHandler>();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->steamInputSource, platform::xr::InputSource::LeftHand);
  EXPECT_EQ(desktop->skeletonMode, SteamVRHandHandler::BONE2ROTATION);
  // No origin is authored for this hand, yet TrackingSpace is expected: the parent of its parent,
  // DesktopHandRoot.
  EXPECT_EQ(desktop->origin.Get(), built.objects[0]->transform());
  const auto skeleton = platform::xr::ActionRuntime::FindAction("SkeletonLeftHand");
  EXPECT_EQ(platform::xr::ActionRuntime::skeletalTransformSpace(skeleton, platform::xr::InputSource::LeftHand),
            platform::xr::SkeletalTransformSpace::Parent)
      << "the authored space reached the skeleton when the hand was enabled";
  EXPECT_EQ(platform::xr::ActionRuntime::rangeOfMotion(skeleton, platform::xr::InputSource::LeftHand),
            platform::xr::SkeletalMotionRange::WithoutController);
}

TEST_F(HandHandlerTypesTest, AnUnknownSkeletonActionIsLoggedAndTheHandStaysStill) {
  engine::GameObject* root = MakeObject("hand root");
  engine::GameObject* hand = MakeInactiveObject("hand");
  hand->transform()->SetParent(root->transform(), false);
  // The hand is still inactive here, so the source and the action name are set before SetActive
  // enables the handler.
  auto* h = hand->AddComponent<SteamVRHandHandler>();
  h->steamInputSource = platform::xr::InputSource::RightHand;
  h->skeletonAction = "SkeletonMiddleHand";
  hand->SetActive(true);
  platform::xr::ActionRuntime::EndFrame(1.0f / 72.0f);
  StepFrame();
  EXPECT_TRUE(LoggedError("SkeletonMiddleHand"));
  EXPECT_EQ(root->transform()->localPosition(), engine::Vector3::zero);
  EXPECT_EQ(h->velocity(), engine::Vector3::zero);
  // A pulse asked of this hand must not reach the runtime, so the count stays at 0.
  h->TriggerHapticPulse(100);
  EXPECT_EQ(platform::xr::VRSystem::pulseCount(), 0);
}

}  // namespace
}  // namespace game
