/*
 * Drives two hand handlers through one table of yes-or-no queries, held as base-class member
 * pointers so that each call dispatches to the handler under test. The button cases write the
 * masks straight into the handler's fields and compare the whole table with a set of expected
 * names, so an action that fires by mistake fails just as a missing one does. Further tests cover
 * untouched masks, free movement by controller mode, and a handler that answers no to the entire
 * table.
 */
#include "game/vr_input/hand_handlers/move_hand_handler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/object/game_object.h"
#include "game/vr_input/hand_handlers/quorvel_hand_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Query = bool (HandHandlerBase::*)() const;
// Pairs a query with its name, which is looked up in a case's expected set and labels a failure.
struct Named {
  const char* name;
  Query query;
};
// Besides the queries that MoveHandHandler overrides, the table holds some it inherits, such as
// CallBirdDown, CommandBirdUp, WorldInteractDown and GrabHold. An expected name must appear here
// to be checked, since the test loop walks this table and not the sets.
const Named kQueries[] = {
    {"TriggerDown", &HandHandlerBase::TriggerDown},
    {"TriggerUp", &HandHandlerBase::TriggerUp},
    {"Trigger", &HandHandlerBase::Trigger},
    {"SecondaryDown", &HandHandlerBase::SecondaryDown},
    {"SecondaryUp", &HandHandlerBase::SecondaryUp},
    {"Secondary", &HandHandlerBase::Secondary},
    {"BatonToggleDown", &HandHandlerBase::BatonToggleDown},
    {"CallBirdForcedDown", &HandHandlerBase::CallBirdForcedDown},
    {"CallBirdForced", &HandHandlerBase::CallBirdForced},
    {"MenuToggleDown", &HandHandlerBase::MenuToggleDown},
    {"TakeOutMap", &HandHandlerBase::TakeOutMap},
    {"MenuTabNextDown", &HandHandlerBase::MenuTabNextDown},
    {"SnapRightDown", &HandHandlerBase::SnapRightDown},
    {"MenuTabPrevDown", &HandHandlerBase::MenuTabPrevDown},
    {"SnapLeftDown", &HandHandlerBase::SnapLeftDown},
    {"SnapRight", &HandHandlerBase::SnapRight},
    {"SnapLeft", &HandHandlerBase::SnapLeft},
    {"AnyButton", &HandHandlerBase::AnyButton},
    {"MenuPageLeftDown", &HandHandlerBase::MenuPageLeftDown},
    {"MenuPageRightDown", &HandHandlerBase::MenuPageRightDown},
    {"LaunchBirdDown", &HandHandlerBase::LaunchBirdDown},
    {"CallBirdDown", &HandHandlerBase::CallBirdDown},
    {"CommandBirdUp", &HandHandlerBase::CommandBirdUp},
    {"WorldInteractDown", &HandHandlerBase::WorldInteractDown},
    {"GrabHold", &HandHandlerBase::GrabHold},
};

class MoveHandHandlerTest : public aerie::testing::WorldTest {};

// Each button as held, pressed and released from the two masks, and the actions it gives.
TEST_F(MoveHandHandlerTest, ButtonsFromThePreviousAndCurrentMasks) {
  using B = MoveHandHandler;
  // The previous and current masks, the seconds the command button was down, and the names of the
  // queries that must answer true.
  struct Case {
    const char* name;
    int32_t last, current;
    float commandFor;
    std::set<std::string> expected;
  };
  // For T, whose bit is 2, masks of 0 then 2 are a press, 2 then 2 a hold without an edge, and 2
  // then 0 a release. The two Move releases sit on either side of kLaunchTapSeconds: 0.05 is below
  // 0.06 and launches the bird, while exactly 0.06 does not, because the comparison is strict.
  const Case cases[] = {
      {"T pressed",
       0,
       B::SCE_MOVE_BUTTON_T,
       0,
       {"TriggerDown", "Trigger", "CallBirdDown", "WorldInteractDown", "GrabHold"}},
      {"T held", B::SCE_MOVE_BUTTON_T, B::SCE_MOVE_BUTTON_T, 0, {"Trigger", "GrabHold"}},
      {"T released", B::SCE_MOVE_BUTTON_T, 0, 0, {"TriggerUp"}},
      {"Move released after a tap",
       B::SCE_MOVE_BUTTON_MOVE,
       0,
       0.05f,
       {"SecondaryUp", "CommandBirdUp", "LaunchBirdDown"}},
      {"Move released after a hold", B::SCE_MOVE_BUTTON_MOVE, 0, 0.06f, {"SecondaryUp", "CommandBirdUp"}},
      {"triangle pressed",
       0,
       B::SCE_MOVE_BUTTON_TRIANGLE,
       0,
       {"BatonToggleDown", "CallBirdForcedDown", "CallBirdForced"}},
      {"square pressed", 0, B::SCE_MOVE_BUTTON_SQUARE, 0, {"MenuToggleDown", "TakeOutMap"}},
      {"circle pressed", 0, B::SCE_MOVE_BUTTON_CIRCLE, 0, {"MenuTabNextDown", "SnapRightDown", "SnapRight"}},
      {"cross held", B::SCE_MOVE_BUTTON_CROSS, B::SCE_MOVE_BUTTON_CROSS, 0, {"SnapLeft"}},
      {"select, start and intercepted do nothing",
       0,
       B::SCE_MOVE_BUTTON_SELECT | B::SCE_MOVE_BUTTON_START | B::SCE_MOVE_BUTTON_INTERCEPTED,
       0,
       {}},
  };
  // One handler serves all the cases; no frame is stepped between them, and each case overwrites
  // all three fields, so nothing carries over.
  auto* handler = MakeComponent<MoveHandHandler>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler->lastButtons = c.last;
    handler->currentButtons = c.current;
    handler->commandBirdDownFor = c.commandFor;
    // The set's count is 1 for an expected name and 0 otherwise, so the comparison checks both the
    // true and the false answers.
    for (const Named& q : kQueries) EXPECT_EQ((handler->*q.query)(), c.expected.count(q.name) == 1) << q.name;
  }
}

// Both masks stay 0 over the three frames, so neither a hold nor an edge can arise. The closing
// pulse only has to return, as this handler's override has an empty body.
TEST_F(MoveHandHandlerTest, UntouchedMasksReadEveryButtonUpAcrossFrames) {
  auto* handler = MakeComponent<MoveHandHandler>();
  StepFrames(3);
  for (const Named& q : kQueries) EXPECT_FALSE((handler->*q.query)()) << q.name;
  EXPECT_FLOAT_EQ(handler->TriggerValue(), 0.0f);
  EXPECT_EQ(handler->velocity(), engine::Vector3::zero);
  handler->TriggerHapticPulse(100);
}

// Free movement follows the hand's levelled forward direction while Move is held outside
// teleport mode.
TEST_F(MoveHandHandlerTest, FreeMovementWhileMoveIsHeldOutsideTeleportMode) {
  auto* manager = MakeComponent<VRModeManager>("manager");
  auto* handler = MakeComponent<MoveHandHandler>("hand");
  handler->transform()->SetEulerAngles({30, 90, 0});  // pitched down, facing +x
  handler->currentButtons = MoveHandHandler::SCE_MOVE_BUTTON_MOVE;
  manager->controllerMode = VRModeManager::MOTIONFPS;
  const engine::Vector3 move = handler->FPSMove();
  // A yaw of 90 turns forward to +x, but the pitch of 30 alone would leave about 0.87 along x and
  // -0.5 along y. Expecting (1, 0, 0) therefore checks that the direction is levelled and brought
  // back to unit length.
  EXPECT_NEAR(move.x, 1.0f, 1e-4f);
  EXPECT_NEAR(move.y, 0.0f, 1e-4f);
  EXPECT_NEAR(move.z, 0.0f, 1e-4f);
  // Move is still held here, so the mode alone must stop the movement.
  manager->controllerMode = VRModeManager::MOTIONTELEPORT;
  EXPECT_EQ(handler->FPSMove(), engine::Vector3::zero);
  manager->controllerMode = VRModeManager::MOTIONFPS;
  // The mode allows movement again, so this time the released button alone must stop it.
  handler->currentButtons = 0;
  EXPECT_EQ(handler->FPSMove(), engine::Vector3::zero);
}

class QuorvelHandHandlerTest : public aerie::testing::WorldTest {};

TEST_F(QuorvelHandHandlerTest, AnswersNothingAndDerivesNothing) {
  auto* handler = MakeComponent<QuorvelHandHandler>();
  StepFrames(2);
  for (const Named& q : kQueries) EXPECT_FALSE((handler->*q.query)()) << q.name;
  EXPECT_FLOAT_EQ(handler->TriggerValue(), 0.0f);
  EXPECT_FLOAT_EQ(handler->WhipValue(), 0.0f);
  EXPECT_EQ(handler->velocity(), engine::Vector3::zero);
  EXPECT_EQ(handler->angularVelocity(), engine::Vector3::zero);
  EXPECT_EQ(handler->acceleration(), engine::Vector3::zero);
  // The handler still counts as motion controls although it gives no input at all.
  EXPECT_TRUE(handler->IsMotionControls());
  handler->TriggerHapticPulse(0);
}

}  // namespace
}  // namespace game
