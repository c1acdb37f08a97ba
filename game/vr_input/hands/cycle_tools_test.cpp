/*
 * Drives the cycler through the engine's input step and checks which tool the hand ends up
 * running. Press only stores a button state; a handler hooked into the UpdateInputManager step
 * writes it to the input manager, so a frame must follow each press. The table cases each build a
 * new world with a three-tool hand whose second tool is the default, so next and prev give
 * different names.
 */
#include "game/vr_input/hands/cycle_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/input_manager.h"
#include "engine/object/game_object.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Three separate types, so the hand holds one tool of each class and their object names tell them
// apart.
class FirstCycleTool : public PlayerHandTool {
  AERIE_COMPONENT(FirstCycleTool, PlayerHandTool)
};
class SecondCycleTool : public PlayerHandTool {
  AERIE_COMPONENT(SecondCycleTool, PlayerHandTool)
};
class ThirdCycleTool : public PlayerHandTool {
  AERIE_COMPONENT(ThirdCycleTool, PlayerHandTool)
};

// A hand's own handler that is, or is not, a motion controller.
class PadHandler : public NoneHandHandler {
  AERIE_COMPONENT(PadHandler, NoneHandHandler)

 public:
  bool IsMotionControls() const override { return motion; }
  // Can be changed after the hand is running, because CycleTools asks the handler anew at every
  // Update.
  bool motion = false;
};

class CycleToolsTest : public aerie::testing::WorldTest {
 protected:
  engine::InputManager& input() { return engine::InputManager::instance(); }
  // Holds the button from the next frame's input step on (as a device would).
  void Press(const char* button, bool held) {
    const int index = input().FindButton(button);
    // An unknown button gives a negative index and ends Press here, before anything is stored.
    ASSERT_GE(index, 0) << button;
    if (!writer) {
      writer = true;
      world().AddStepHandler("UpdateInputManager", [this] {
        for (auto [b, h] : pending) input().SetButton(b, h);
        pending.clear();
      });
    }
    pending.emplace_back(index, held);
  }
  bool writer = false;
  std::vector<std::pair<int, bool>> pending;

  // A hand with three tools, the second running, and its cycler.
  void MakeHand() {
    // Inactive until everything is linked, so Awake finds myHand and the tools already set.
    auto* go = MakeInactiveObject("hand");
    handler = go->AddComponent<PadHandler>();
    hand = go->AddComponent<PlayerToolHand>();
    PlayerHandTool* tools[] = {MakeObject("first")->AddComponent<FirstCycleTool>(),
                               MakeObject("second")->AddComponent<SecondCycleTool>(),
                               MakeObject("third")->AddComponent<ThirdCycleTool>()};
    for (PlayerHandTool* tool : tools) {
      tool->_myHand = hand;
      hand->tools.emplace_back(tool);
    }
    hand->defaultTool = tools[1];
    auto* cycler = go->AddComponent<CycleTools>();
    cycler->myHand = hand;
    go->SetActive(true);
    // One frame, so the hand is running its default tool before a case looks at it.
    StepFrame();
  }
  std::string Running() const {
    const PlayerHandTool* tool = hand->CurrentTool();
    return tool != nullptr ? tool->name() : std::string();
  }

  PlayerToolHand* hand = nullptr;
  PadHandler* handler = nullptr;
};

// What one press does, by the hand's controller and the inventory panel.
TEST_F(CycleToolsTest, ButtonsCycleOnlyHandsThatAreNotMotionControllersOutsideTheInventory) {
  struct Case {
    const char* name;
    bool motion;
    bool inventoryOpen;
    bool next;
    bool prev;
    const char* after;
  };
  const Case cases[] = {
      {"next", false, false, true, false, "third"},
      {"prev", false, false, false, true, "first"},
      {"both at once: next wins", false, false, true, true, "third"},
      {"a motion controller", true, false, true, false, "second"},
      {"the inventory is open", false, true, false, true, "second"},
      {"no press", false, false, false, false, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    // The step handler was added to the old world, so Press must add it again.
    writer = false;
    MakeHand();
    handler->motion = c.motion;
    if (c.inventoryOpen) MakeObject("inventory")->AddComponent<PlayerInventoryUI>()->open = true;
    Press("NextTool", c.next);
    Press("PrevTool", c.prev);
    StepFrame();
    EXPECT_EQ(Running(), c.after);
    // Held down, the button does not cycle again.
    StepFrame();
    // GetButtonDown is true only in the frame the button goes down, so the held state from the
    // first press does nothing now.
    EXPECT_EQ(Running(), c.after);
  }
}

TEST_F(CycleToolsTest, ACyclerWithoutAHandIsLoggedAndDoesNothing) {
  auto* go = MakeInactiveObject("cycler");
  go->AddComponent<CycleTools>();
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("CycleTools: 'cycler' has no hand"));
  // The press would cycle a hand if there were one; the step has to pass with Update returning
  // early.
  Press("NextTool", true);
  StepFrame();
}

}  // namespace
}  // namespace game
