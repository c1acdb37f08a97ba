/*
 * Builds two scenes from text and checks that the hand components can be authored by type name,
 * with their fields and cross references filled in. Each test builds the objects, activates them,
 * steps one frame and then inspects the live components. Entries in built.objects follow the order
 * of the text, so the object with id 1 is objects[0]. The first scene covers a left hand with its
 * tool, glove and handlers, the second a right hand with the smaller parts around it.
 */
#include "game/vr_input/hands/hand_types.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_reader.h"
#include "game/vr_input/hand_handlers/move_hand_handler.h"
#include "game/vr_input/hand_handlers/no_vr_hand_controller.h"
#include "game/vr_input/hand_handlers/no_vr_hand_handler.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/cycle_tools.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/landing_rumble.h"
#include "game/vr_input/hands/player_auto_equip_tool.h"
#include "game/vr_input/hands/player_backpack.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/hands/player_tool_trigger.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class HandTypesTest : public aerie::testing::WorldTest {
 protected:
  // Runs before each test body, so the type names used in the scene text are linked in by the time
  // a scene is built.
  void SetUp() override { RegisterHandTypes(); }
};

TEST_F(HandTypesTest, ScenesAuthorTheHandsTheirToolsGlovesAndHandlers) {
  // References in the text may point forward: the hand names objects 2 and 3 before they appear,
  // and both of those point back to object 1. A ref with a component name yields that component.
  const engine::BuiltObjects built = engine::SceneReader::Build("hands scene", R"(
objects:
  - id: 1
    name: LeftHand
    components:
      - type: NoneHandHandler
        fields: {buttonOffset: 2}
      - type: PlayerToolHand
        fields:
          isLeftHand: true
          tools: [{ref: 2, component: PlayerGrabObject}]
          defaultTool: {ref: 2, component: PlayerGrabObject}
          handAnim: {ref: 3, component: HandAnimator}
  - id: 2
    name: LeftGrab
    parent: 1
    components:
      - type: PlayerGrabObject
        fields: {_myHand: {ref: 1, component: PlayerToolHand}}
  - id: 3
    name: LeftGlove
    parent: 1
    components:
      - type: Animator
      - type: HandAnimator
        fields:
          anim: {ref: 3, component: Animator}
          toolHand: {ref: 1, component: PlayerToolHand}
  - id: 4
    name: GamepadLeft
    components:
      - type: NoVRHandHandler
        fields: {left: true}
      - type: NoVrHandController
        fields:
          idlePosition: {ref: 4}
          toolPoses: [{tool: {ref: 2, component: PlayerGrabObject}, position: {ref: 4}}]
      - type: MoveHandHandler
      - type: QuorvelHandHandler
        fields: {isLeft: true}
)",
                                                                nullptr);
  engine::SceneReader::Activate(built);
  // An assertion that stops the test, because the checks below index objects[0] to objects[3] and
  // would read past the end of a shorter list.
  ASSERT_EQ(built.objects.size(), 4u);
  // Checked after activation, so it covers errors logged while waking the components as well as
  // those from reading the text.
  EXPECT_FALSE(LoggedError("hands scene"));
  StepFrame();

  auto* hand = built.objects[0]->GetComponent<PlayerToolHand>();
  ASSERT_NE(hand, nullptr);
  auto* grab = built.objects[1]->GetComponent<PlayerGrabObject>();
  // The authored isLeftHand: true is what makes this hand the one published as leftHand.
  EXPECT_EQ(PlayerToolHand::leftHand.Get(), hand);
  // The scene has no field for the handler; the hand ends up with the handler component that sits
  // on its own object.
  EXPECT_EQ(hand->handHandler(), built.objects[0]->GetComponent<NoneHandHandler>());
  EXPECT_EQ(hand->GetComponent<NoneHandHandler>()->buttonOffset, 2);
  EXPECT_EQ(hand->CurrentTool(), grab) << "the authored default tool started";
  EXPECT_EQ(grab->myHand(), hand);
  auto* glove = built.objects[2]->GetComponent<HandAnimator>();
  EXPECT_EQ(hand->Anim(), glove);
  EXPECT_EQ(glove->toolHand.Get(), hand);
  // Only the sixth argument is nonzero, so the 0.5 read back from the animator's "gripstrength"
  // must have come from it. This also proves that the glove's anim reference reaches the Animator
  // on the same object.
  glove->UpdateFingerCurls(0, 0, 0, 0, 0, 0.5f);
  EXPECT_FLOAT_EQ(built.objects[2]->GetComponent<engine::Animator>()->GetFloat("gripstrength"), 0.5f);

  EXPECT_TRUE(built.objects[3]->GetComponent<NoVRHandHandler>()->left);
  auto* controller = built.objects[3]->GetComponent<NoVrHandController>();
  // Must hold before toolPoses[0] is read on the next line.
  ASSERT_EQ(controller->toolPoses.size(), 1u);
  EXPECT_EQ(controller->toolPoses[0].tool.Get(), grab);
  // One listener is expected on the grab tool's start event, and it is there only because the tool
  // is listed in toolPoses.
  EXPECT_EQ(grab->OnStartTool.Count(), 1u) << "the controller listens to its listed tools";
  EXPECT_NE(built.objects[3]->GetComponent<MoveHandHandler>(), nullptr);
}

// The small parts around the hands: landing vibration, tool cycling, equip on enable, the
// backpack, a holster, and the glove's map ranges.
TEST_F(HandTypesTest, ScenesAuthorTheHandsCompanions) {
  // Awake of the rumble and the backpack, and OnEnable of the equip object, run from these
  // authored values. The strength of 1200 is under the 65535 limit, so it must come through
  // unchanged.
  const engine::BuiltObjects built = engine::SceneReader::Build("hand parts scene", R"(
objects:
  - id: 1
    name: RightHand
    components:
      - type: NoneHandHandler
      - type: PlayerToolHand
        fields: {isLeftHand: false, handAnim: {ref: 2, component: HandAnimator}}
      - type: CycleTools
        fields: {myHand: {ref: 1, component: PlayerToolHand}}
  - id: 2
    name: RightGlove
    parent: 1
    components:
      - type: Animator
      - type: HandAnimator
        fields:
          anim: {ref: 2, component: Animator}
          toolHand: {ref: 1, component: PlayerToolHand}
          mapRange: [-2, 2, -3, 3]
          mapClamp: [-0.5, 0.5, -0.25, 0.25]
  - id: 3
    name: LandTarget
    components:
      - type: LandingRumble
        fields:
          playerHand: {ref: 1, component: PlayerToolHand}
          handAnim: {ref: 2, component: HandAnimator}
          strength: 1200
  - id: 4
    name: Equip
    components:
      - type: PlayerAutoEquipTool
        fields: {equipOnEnable: true, toolType: 0, leftHand: false}
  - id: 5
    name: Backpack
    components:
      - type: BoxCollider
        fields: {isTrigger: true}
      - type: PlayerBackpack
        fields: {magnetizeTarget: {ref: 6}}
  - id: 6
    name: Magnet
    parent: 5
  - id: 7
    name: Holster
    components:
      - type: PlayerToolTrigger
        fields: {needsPressOrLeave: true}
)",
                                                                nullptr);
  engine::SceneReader::Activate(built);
  ASSERT_EQ(built.objects.size(), 7u);
  EXPECT_FALSE(LoggedError("hand parts scene"));
  StepFrame();

  auto* hand = built.objects[0]->GetComponent<PlayerToolHand>();
  EXPECT_EQ(built.objects[0]->GetComponent<CycleTools>()->myHand.Get(), hand);
  auto* glove = built.objects[1]->GetComponent<HandAnimator>();
  // The four numbers of a list in the text fill the vector in order, so -2, 2, -3, 3 become its x,
  // y, z and w.
  EXPECT_EQ(glove->mapRange, engine::Vector4(-2, 2, -3, 3));
  EXPECT_EQ(glove->mapClamp, engine::Vector4(-0.5f, 0.5f, -0.25f, 0.25f));
  auto* rumble = built.objects[2]->GetComponent<LandingRumble>();
  EXPECT_EQ(rumble->playerHand.Get(), hand);
  EXPECT_EQ(rumble->handAnim.Get(), glove);
  EXPECT_EQ(rumble->strength, 1200u);
  // Sent by name, so this passes only if Describe registered the method under exactly this string.
  // The handler then puts the bird on the right glove, which handAnim refers to; the scene has no
  // left hand whose glove could change.
  built.objects[2]->SendMessage("OnPetLandedMessage");
  EXPECT_TRUE(glove->bird());
  auto* equip = built.objects[3]->GetComponent<PlayerAutoEquipTool>();
  EXPECT_TRUE(equip->equipOnEnable);
  // The text gives the enum as the number 0, which has to match MELEE; reordering ToolTypeEnum
  // would change what such scenes equip.
  EXPECT_EQ(equip->toolType, PlayerToolHand::MELEE);
  EXPECT_FALSE(equip->leftHand);
  // The lookup is by the base class Collider, so the authored BoxCollider satisfies it.
  EXPECT_EQ(PlayerBackpack::BackpackCollider.Get(), built.objects[4]->GetComponent<engine::Collider>());
  // The ref to object 6 names no component, and for a Transform field it resolves to that object's
  // transform.
  EXPECT_EQ(PlayerBackpack::MagnetizeTarget.Get(), built.objects[5]->transform());
  EXPECT_TRUE(built.objects[6]->GetComponent<PlayerToolTrigger>()->needsPressOrLeave);
}

}  // namespace
}  // namespace game
