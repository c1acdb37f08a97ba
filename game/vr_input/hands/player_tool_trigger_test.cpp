/*
 * Checks the holster by replaying hand steps against a hand component and comparing the running
 * tool, and in the table also the mark, afterwards. MakeHand builds a hand with two tools, Run
 * feeds a holster one letter per step, and Running reads back the current tool's name. MakeHand
 * has to come first, because Run and Running use the hand it stores.
 */
#include "game/vr_input/hands/player_tool_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class HolsterTool : public PlayerHandTool {
  AERIE_COMPONENT(HolsterTool, PlayerHandTool)

 public:
  bool CanStartTool() const override { return canStart; }
  bool canStart = true;
};
class DefaultTool : public PlayerHandTool {
  AERIE_COMPONENT(DefaultTool, PlayerHandTool)
};

// A holster that hands out the HolsterTool.
class TestHolster : public PlayerToolTrigger {
  AERIE_COMPONENT(TestHolster, PlayerToolTrigger)

 public:
  const engine::TypeInfo* ToolType() const override { return &HolsterTool::StaticType(); }
};

class PlayerToolTriggerTest : public aerie::testing::WorldTest {
 protected:
  // A woken hand holding its default tool, with the holster's tool listed.
  void MakeHand() {
    // The object stays inactive until the tool list and default tool are set, so both are in place
    // when SetActive wakes the hand.
    auto* go = MakeInactiveObject("hand");
    go->AddComponent<NoneHandHandler>();
    hand = go->AddComponent<PlayerToolHand>();
    holsterTool = MakeObject("holster tool")->AddComponent<HolsterTool>();
    defaultTool = MakeObject("default tool")->AddComponent<DefaultTool>();
    holsterTool->_myHand = hand;
    defaultTool->_myHand = hand;
    hand->tools = {holsterTool, defaultTool};
    hand->defaultTool = defaultTool;
    go->SetActive(true);
    StepFrame();
  }
  // What the hand machinery does, by step: 'e' the hand enters, 'l' it leaves, 'p' it
  // presses, 'r' it releases.
  void Run(PlayerToolTrigger* holster, const std::string& steps) {
    for (char s : steps) {
      switch (s) {
        case 'e':
          // The hand list changes before the callback, here and on leaving, so the holster already
          // sees the new state inside it.
          holster->hands.push_back({hand, false});
          holster->HandEntered();
          break;
        case 'l':
          holster->hands.clear();
          holster->HandLeft();
          break;
        case 'p': holster->OnHandPressed(hand); break;
        case 'r': holster->OnHandReleased(hand); break;
      }
    }
  }
  std::string Running() const {
    const PlayerHandTool* tool = hand->CurrentTool();
    // No running tool gives an empty string, which equals none of the expected names.
    return tool != nullptr ? tool->name() : std::string();
  }

  PlayerToolHand* hand = nullptr;
  HolsterTool* holsterTool = nullptr;
  DefaultTool* defaultTool = nullptr;
};

TEST_F(PlayerToolTriggerTest, PressesTakeTheToolOutAndPutItBack) {
  struct Case {
    const char* name;
    const char* steps;
    bool holdingBefore;  // the hand holds the holster's tool before the steps
    bool canStart;
    const char* after;
    bool needsPressOrLeave;
  };
  // In "epr" the press switches tools and sets the mark, so the release keeps the tool; a further
  // "pr" finds the tool held, leaves the mark cleared and puts it back. In "er" the tool is held
  // and the mark is false, so the case passes only if OnHandReleased does not forward a release
  // that had no press. With canStart false the press still sets the mark, and no later step clears
  // it.
  const Case cases[] = {
      {"one press and release takes it out", "epr", false, true, "holster tool", true},
      {"a second one puts it back", "eprpr", false, true, "default tool", false},
      {"leaving between the two changes nothing", "eprlepr", false, true, "default tool", false},
      {"a press held while leaving keeps it out", "epl", false, true, "holster tool", false},
      {"already held: one press and release puts it back", "epr", true, true, "default tool", false},
      {"a release without a press does nothing", "er", true, true, "holster tool", false},
      {"a tool that cannot start stays in the holster", "epr", false, false, "default tool", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    MakeHand();
    holsterTool->canStart = c.canStart;
    if (c.holdingBefore) hand->SetHandTool<HolsterTool>();
    auto* holster = MakeObject("holster")->AddComponent<TestHolster>();
    Run(holster, c.steps);
    EXPECT_EQ(Running(), c.after);
    EXPECT_EQ(holster->needsPressOrLeave, c.needsPressOrLeave);
  }
}

TEST_F(PlayerToolTriggerTest, TheBaseHolsterHandsOutNothingAndShowsNoVerb) {
  MakeHand();
  auto* holster = MakeObject("holster")->AddComponent<PlayerToolTrigger>();
  EXPECT_EQ(holster->ToolType(), nullptr);
  EXPECT_EQ(holster->ControlHintVerb(), PlayerHandTrigger::ControlHintVerbs::NONE);
  // A null ToolType matches no running tool, so neither release reaches ClearTool and the hand
  // stays on its default.
  Run(holster, "eprpr");
  EXPECT_EQ(Running(), "default tool");
}

// The press reaches the base behaviour first: its event is raised and the hand marked.
TEST_F(PlayerToolTriggerTest, APressRunsTheBasePressFirst) {
  MakeHand();
  auto* holster = MakeObject("holster")->AddComponent<TestHolster>();
  int events = 0;
  PlayerHandTrigger::OnHandPressedEvent.Add([&] { ++events; });
  Run(holster, "ep");
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(holster->IsPressedBy(hand));
  EXPECT_EQ(Running(), "holster tool");
}

}  // namespace
}  // namespace game
