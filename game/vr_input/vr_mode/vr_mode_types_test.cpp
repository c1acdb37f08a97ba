// Scenes author the rig: the manager's configurations (the shared fields and the rig's own), the
// children lists and the companions, and the woken rig applies them.
#include "game/vr_input/vr_mode/vr_mode_types.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_reader.h"
#include "game/vr_input/vr_mode/controller_mode_gameobject_toggle.h"
#include "game/vr_input/vr_mode/maintain_body_offset_linear.h"
#include "game/vr_input/vr_mode/teleport_camera_effects.h"
#include "game/vr_input/vr_mode/vr_mode_and_unlock_activator.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Registers the rig's types before each test body, so that the type names in the scene text can be
// resolved when it is built.
class VRModeTypesTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { RegisterVRModeTypes(); }
};

TEST_F(VRModeTypesTest, ScenesAuthorTheRigAndItsCompanions) {
  // Ids count from 1 and the built list from 0, so id n is built.objects[n - 1]: the Head, id 3,
  // is objects[2]. The Rig refers to ids 2 to 9 ahead of their entries, which also covers
  // references to objects that come later in the text. Hat and Glove are authored without a parent
  // and Pointer inactive, so that the effects of waking the rig can be told from the authored
  // state.
  const engine::BuiltObjects built = engine::SceneReader::Build("rig scene", R"(
objects:
  - id: 1
    name: Rig
    components:
      - type: VRModeManager
        fields:
          oculusConfig:
            root: {ref: 2, component: Transform}
            head: {ref: 3, component: Transform}
            leftHand: {ref: 4, component: Transform}
            rightHand: {ref: 5, component: Transform}
            tracker: {ref: 6, component: Transform}
            teleportRoot: {ref: 2, component: Transform}
            teleportRootToDefaultCameraRootOffset: [0, 0, 0.5]
            otherObjects: [{ref: 9}]
            camera: {ref: 3, component: Camera}
          headChildren: [{ref: 7, component: Transform}]
          leftHandChildren: [{ref: 8, component: Transform}]
          motionControlObjects: [{ref: 9}]
      - type: TeleportCameraEffects
        fields: {_levelLoadFadeInDuration: 0.5}
  - id: 2
    name: Tracking Space
    parent: 1
  - id: 3
    name: Head
    parent: 2
    components:
      - type: Camera
  - id: 4
    name: Left
    parent: 2
  - id: 5
    name: Right
    parent: 2
  - id: 6
    name: Tracker
    parent: 2
  - id: 7
    name: Hat
  - id: 8
    name: Glove
  - id: 9
    name: Pointer
    active: false
  - id: 10
    name: Body
    components:
      - type: MaintainBodyOffsetLinear
        fields: {root: {ref: 3, component: Transform}, dampedRotationSpeed: 0.3}
      - type: ControllerModeGameobjectToggle
        fields: {enableFlags: 6, targets: [{ref: 8}]}
  - id: 11
    name: Map Hand
    components:
      - type: VRModeAndUnlockActivator
        fields: {controllerModes: 9, requiredUnlocks: 8, exclusion: 1, apiTypes: 2, vrMode: 1, priority: 3}
)",
                                                                nullptr);
  // Building and waking are separate steps; the checks on the active configuration, the moved
  // children and the switched-on object need the rig awake.
  engine::SceneReader::Activate(built);
  // Asserted rather than expected, because the checks below index up to objects[10] and a shorter
  // list would be read past its end.
  ASSERT_EQ(built.objects.size(), 11u);
  // Looks for the name given to Build above, so the two strings have to stay the same.
  EXPECT_FALSE(LoggedError("rig scene"));

  auto* manager = built.objects[0]->GetComponent<VRModeManager>();
  ASSERT_NE(manager, nullptr);
  const VRModeManager::VRConfig& c = manager->oculusConfig;
  EXPECT_EQ(c.root.Get(), built.objects[1]->transform());
  EXPECT_EQ(c.tracker.Get(), built.objects[5]->transform());
  // The three-number list in the text becomes a vector, in x, y, z order.
  EXPECT_EQ(c.teleportRootToDefaultCameraRootOffset, engine::Vector3(0.0f, 0.0f, 0.5f));
  EXPECT_EQ(c.camera.Get(), built.objects[2]->GetComponent<engine::Camera>());
  // The woken rig: the headset configuration active with its children and objects.
  EXPECT_EQ(manager->CurrentAPIType(), VRModeManager::OCULUS);
  // Only oculusConfig is filled in by the scene, so its Head, id 3, is the one expected here.
  EXPECT_EQ(manager->ActiveConfig().head.Get(), built.objects[2]->transform());
  // Hat, id 7, from headChildren now hangs under the Head, and Glove, id 8, from leftHandChildren
  // under Left, id 4.
  EXPECT_EQ(built.objects[6]->transform()->parent(), built.objects[2]->transform());
  EXPECT_EQ(built.objects[7]->transform()->parent(), built.objects[3]->transform());
  // Pointer was authored inactive and is listed in both otherObjects and motionControlObjects, so
  // this check covers the two lists together.
  EXPECT_TRUE(built.objects[8]->activeSelf());

  auto* effects = built.objects[0]->GetComponent<TeleportCameraEffects>();
  ASSERT_NE(effects, nullptr);
  EXPECT_FLOAT_EQ(effects->_levelLoadFadeInDuration, 0.5f);
  auto* body = built.objects[9]->GetComponent<MaintainBodyOffsetLinear>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->dampedRotationSpeed, 0.3f);
  auto* toggle = built.objects[9]->GetComponent<ControllerModeGameobjectToggle>();
  ASSERT_NE(toggle, nullptr);
  // The scene authors the flags as the number 6. Comparing with the enumerator ties the two, so
  // renumbering the modes, which would change what existing scenes mean, fails here.
  EXPECT_EQ(toggle->enableFlags, VRModeManager::GAMEPAD);
  auto* activator = built.objects[10]->GetComponent<VRModeAndUnlockActivator>();
  ASSERT_NE(activator, nullptr);
  // The same holds for the activator's numbers: exclusion 1 is LEFTHAND, vrMode 1 is REQUIREVR and
  // apiTypes 2 is OCULUS.
  EXPECT_EQ(activator->exclusion, VRModeAndUnlockActivator::VRModeAndUnlockManager::LEFTHAND);
  EXPECT_EQ(activator->vrMode, VRModeAndUnlockActivator::REQUIREVR);
  EXPECT_EQ(activator->apiTypes, VRModeManager::OCULUS);
  EXPECT_EQ(activator->requiredUnlocks, 8);
  EXPECT_EQ(activator->priority, 3);
}

}  // namespace
}  // namespace game
