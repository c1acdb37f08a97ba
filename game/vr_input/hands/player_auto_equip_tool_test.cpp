/*
 * Checks when the component equips a hand, which hand it picks, and what happens if that hand is
 * missing. The helpers build objects inactive, fill in their fields and only then activate them,
 * because OnEnable reads those fields at once. Which tool a hand runs is judged by casting its
 * current tool to the expected class.
 */
#include "game/vr_input/hands/player_auto_equip_tool.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class PlayerAutoEquipToolTest : public aerie::testing::WorldTest {
 protected:
  // A woken hand holding a grab tool (its default) and a baton.
  PlayerToolHand* MakeHand(bool left) {
    auto* go = MakeInactiveObject(left ? "left" : "right");
    go->AddComponent<NoneHandHandler>();
    auto* hand = go->AddComponent<PlayerToolHand>();
    hand->isLeftHand = left;
    auto* grab = MakeObject("grab")->AddComponent<PlayerGrabObject>();
    auto* baton = MakeObject("baton")->AddComponent<PlayerToolMelee>();
    // Tool and hand are linked both ways: each tool points to its hand, and the hand lists the
    // tools it can switch between.
    grab->_myHand = hand;
    baton->_myHand = hand;
    hand->tools = {grab, baton};
    hand->defaultTool = grab;
    go->SetActive(true);
    StepFrame();
    return hand;
  }
  PlayerAutoEquipTool* MakeEquip(bool onEnable, PlayerToolHand::ToolTypeEnum type, bool left) {
    auto* go = MakeInactiveObject("equip");
    auto* equip = go->AddComponent<PlayerAutoEquipTool>();
    equip->equipOnEnable = onEnable;
    equip->toolType = type;
    equip->leftHand = left;
    go->SetActive(true);
    return equip;
  }
};

// Enabling equips the chosen hand only when equipOnEnable is set.
TEST_F(PlayerAutoEquipToolTest, EnablingEquipsTheChosenHand) {
  struct Case {
    const char* name;
    bool onEnable;
    bool left;
    bool leftBaton;
    bool rightBaton;
  };
  const Case cases[] = {
      {"left hand", true, true, true, false},
      {"right hand", true, false, false, true},
      {"not on enable", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hands are reached through statics, so each case starts from a fresh world instead of
    // finding the previous case's hands.
    engine::World::Reset();
    PlayerToolHand* left = MakeHand(true);
    PlayerToolHand* right = MakeHand(false);
    PlayerAutoEquipTool* equip = MakeEquip(c.onEnable, PlayerToolHand::MELEE, c.left);
    EXPECT_EQ(dynamic_cast<PlayerToolMelee*>(left->CurrentTool()) != nullptr, c.leftBaton);
    EXPECT_EQ(dynamic_cast<PlayerToolMelee*>(right->CurrentTool()) != nullptr, c.rightBaton);
    // Every enable equips again; the ToolTypeEnum form does not restart a running tool.
    PlayerToolHand* chosen = c.left ? left : right;
    int starts = 0;
    // Added after the first equip, so that start is not counted and the counter shows later ones
    // only.
    chosen->FindTool(&PlayerToolMelee::StaticType())->OnStartTool.Add([&](PlayerHandTool*) { ++starts; });
    equip->gameObject()->SetActive(false);
    equip->gameObject()->SetActive(true);
    EXPECT_EQ(starts, 0) << "the running baton is not restarted";
    // With no tool running, the next enable has something to start: the count goes from 0 to 1
    // when equipOnEnable is set. In the third case OnEnable does nothing and it stays 0.
    chosen->ClearTool();
    equip->gameObject()->SetActive(false);
    equip->gameObject()->SetActive(true);
    EXPECT_EQ(starts, c.onEnable ? 1 : 0);
  }
}

TEST_F(PlayerAutoEquipToolTest, EquippingWithoutTheHandIsAWarningOnly) {
  PlayerToolHand* right = MakeHand(false);
  PlayerAutoEquipTool* equip = MakeEquip(false, PlayerToolHand::MELEE, true);
  // Called directly, since equipOnEnable is false and enabling did nothing. Only a right hand
  // exists, and it must keep its default grab tool rather than stand in for the left.
  equip->EquipTool();
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "'equip' found no left hand"));
  EXPECT_NE(dynamic_cast<PlayerGrabObject*>(right->CurrentTool()), nullptr);
}

}  // namespace
}  // namespace game
