// The global input step allocates nothing on steady frames: nothing asked, or the menu toggled
// every few frames while its record fills up to its limit.
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/input/general_input_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A hand handler with one switch that presses the menu and baton toggles together, so baton
// outcomes share the record with menu toggles.
class MenuPresser : public NoneHandHandler {
  AERIE_COMPONENT(MenuPresser, NoneHandHandler)

 public:
  bool MenuToggleDown() const override { return press; }
  bool BatonToggleDown() const override { return press; }  // no baton on the hand: refused
  bool press = false;
};

class GeneralInputHandlerAllocationTest : public aerie::testing::WorldTest {};

TEST_F(GeneralInputHandlerAllocationTest, SteadyFramesAllocateNothing) {
  MakeComponent<VRModeManager>("rig");
  MenuPresser* presses[2] = {};
  for (bool left : {true, false}) {
    // The hand is filled in while its object is inactive, so its side, tools and default tool are
    // set before it becomes active.
    auto* go = MakeInactiveObject(left ? "left hand" : "right hand");
    presses[left ? 0 : 1] = go->AddComponent<MenuPresser>();
    auto* hand = go->AddComponent<PlayerToolHand>();
    hand->isLeftHand = left;
    auto* grab = MakeObject("grab", go)->AddComponent<PlayerGrabObject>();
    hand->tools.emplace_back(grab);
    hand->defaultTool = grab;
    go->SetActive(true);
  }
  GeneralInputHandler& handler = GeneralInputHandler::instance();
  handler.ResetRecord();
  GeneralInputHandler::Initialize();
  // These frames let first-time setup do its allocations before counting starts.
  StepFrames(10);

  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 300; ++f) {
    // Every third frame presses one hand, left on even frames and right on odd ones: f = 0 left, 3
    // right, 6 left. The other hand is released. That gives 100 presses in 300 frames, more than
    // the 64 stored outcomes.
    presses[f % 2]->press = f % 3 == 0;
    presses[(f + 1) % 2]->press = false;
    StepFrame();
  }
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_EQ(handler.Count(GeneralInputHandler::Action::MenuToggled), 100);
  EXPECT_EQ(handler.outcomes().size(), GeneralInputHandler::kMaxOutcomes);
}

}  // namespace
}  // namespace game
