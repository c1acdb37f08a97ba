/*
 * Checks when the landmark trigger is valid and what a press does to the pressing hand. The
 * fixture gives both hands the same three tools, makes an item manager whose map prefab carries a
 * Megamap, and starts with the map owned, so a test changes just the state it is about. Presses go
 * straight to OnHandPressed without asking IsValidInteraction first, and the two are tested apart.
 * Table rows share one fixture and must set whatever an earlier row may have changed.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_landmark_hint.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "game/player/player_state/player_inventory.h"
#include "game/ui/maps/megamap.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_hand_tool.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/item_manager.h"

namespace game {
namespace {

using hand_trigger_test::HandTriggerTest;

// A tool type that fails the trigger's cast to PlayerGrabObject, which sends the press through
// ClearTool.
class OtherTool : public PlayerHandTool {
  AERIE_COMPONENT(OtherTool, PlayerHandTool)
};

class LandmarkHintTest : public HandTriggerTest {
 protected:
  struct Tools {
    PlayerGrabObject* grab = nullptr;
    OtherTool* other = nullptr;
    OtherTool* otherDefault = nullptr;
  };
  void SetUp() override {
    HandTriggerTest::SetUp();
    right = MakeHand(false);
    left = MakeHand(true);
    rightTools = GiveTools(right);
    leftTools = GiveTools(left);
    auto* prefab = MakeInactiveObject("map pickup");
    // The Megamap is what both HoldsMap helpers look for; a pickup without it would count as no
    // map.
    prefab->AddComponent<Megamap>();
    mapItem = new InventoryItem();
    mapItem->pickupPrefab = prefab;
    items = MakeComponent<ItemManager>("items");
    items->mapItemPrefab = mapItem;
    hint = MakeTrigger<PlayerHandTriggerLandmarkHint>("landmark");
    PlayerInventory::instance().playerUnlocks = PlayerInventory::MAP;
  }
  // A grab tool and two other tools on the hand; the grab tool is the default tool.
  Tools GiveTools(Hand& h) {
    Tools t;
    auto make = [&](auto* tool) {
      tool->_myHand = h.tool;
      tool->transform()->SetParent(h.tool->transform(), false);
      h.tool->tools.emplace_back(tool);
      return tool;
    };
    t.grab = make(MakeComponent<PlayerGrabObject>("grab"));
    t.other = make(MakeComponent<OtherTool>("baton"));
    t.otherDefault = make(MakeComponent<OtherTool>("pointer"));
    h.tool->defaultTool = t.grab;
    // Called once defaultTool is set, so that the hand starts with its grab tool running; the
    // stone and missing-item tests press without choosing a tool first.
    h.tool->ClearTool();
    return t;
  }
  // Accepts a held game object; a held component gives false here, unlike in the trigger's own
  // helper.
  static bool HoldsMap(const PlayerGrabObject* grab) {
    const auto* go = dynamic_cast<const engine::GameObject*>(grab->HeldObject.Get());
    return go != nullptr && go->GetComponent<Megamap>() != nullptr;
  }

  Hand right, left;
  Tools rightTools, leftTools;
  InventoryItem* mapItem = nullptr;
  ItemManager* items = nullptr;
  PlayerHandTriggerLandmarkHint* hint = nullptr;
};

TEST_F(LandmarkHintTest, ThePressPutsTheMapIntoTheHandsGrabTool) {
  enum class Running { GRAB, OTHER_GRAB_DEFAULT, OTHER_NO_DEFAULT, OTHER_OTHER_DEFAULT };
  struct Row {
    const char* name;
    bool mapOwned;
    Running running;
    bool spawned;
    bool grabRunsAfter;
  };
  // The last row pins the order inside the press: ownership is tested before ClearTool, so without
  // the map the other tool keeps running although the default is the grab tool.
  const Row rows[] = {
      {"grab tool in hand", true, Running::GRAB, true, true},
      {"map not owned", false, Running::GRAB, false, true},
      {"another tool: back to the grab tool", true, Running::OTHER_GRAB_DEFAULT, true, true},
      {"another tool and no default tool", true, Running::OTHER_NO_DEFAULT, false, false},
      {"another tool whose default is not a grab tool", true, Running::OTHER_OTHER_DEFAULT, false, false},
      {"map not owned, another tool", false, Running::OTHER_GRAB_DEFAULT, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PlayerInventory::instance().playerUnlocks = r.mapOwned ? PlayerInventory::MAP : 0;
    // The first row leaves a map in the grab tool, which would make the next row, where none may
    // spawn, fail.
    rightTools.grab->HeldObject.Reset();
    right.tool->defaultTool = r.running == Running::OTHER_NO_DEFAULT ? nullptr
                              : r.running == Running::OTHER_OTHER_DEFAULT
                                  ? static_cast<PlayerHandTool*>(rightTools.otherDefault)
                                  : rightTools.grab;
    if (r.running == Running::GRAB)
      right.tool->SetHandTool<PlayerGrabObject>();
    else
      right.tool->SetHandTool(&OtherTool::StaticType());
    hint->OnHandPressed(right.interaction);
    EXPECT_EQ(HoldsMap(rightTools.grab), r.spawned);
    EXPECT_EQ(right.tool->CurrentTool() == rightTools.grab, r.grabRunsAfter);
    EXPECT_FALSE(HoldsMap(leftTools.grab));
  }
}

// The press itself does not look at HeldObject, so this covers the whole path through SpawnInHand:
// the stone must still be there afterwards.
TEST_F(LandmarkHintTest, AGrabToolThatHoldsSomethingTakesNoMap) {
  auto* stone = MakeObject("stone");
  rightTools.grab->HeldObject = stone;
  hint->OnHandPressed(right.interaction);
  EXPECT_EQ(rightTools.grab->HeldObject.Get(), stone);
}

TEST_F(LandmarkHintTest, WithoutAMapItemThePressIsLogged) {
  items->mapItemPrefab = nullptr;
  hint->OnHandPressed(right.interaction);
  EXPECT_FALSE(HoldsMap(rightTools.grab));
  EXPECT_TRUE(LoggedError("no map item"));
}

// For hands once the map is owned and while neither hand holds it.
TEST_F(LandmarkHintTest, TheHintIsForHandsWhileTheMapIsOwnedAndNotHeld) {
  struct Row {
    const char* name;
    int32_t unlocks;
    bool leftHoldsMap, rightHoldsMap, holdsStone;
    bool valid;
  };
  // The second row sets other unlock bits, so owning something else is shown not to be enough.
  const Row rows[] = {
      {"map owned", PlayerInventory::MAP, false, false, false, true},
      {"map not owned", PlayerInventory::BATON | PlayerInventory::WHISTLE, false, false, false, false},
      {"the left hand holds it", PlayerInventory::MAP, true, false, false, false},
      {"the right hand holds it", PlayerInventory::MAP, false, true, false, false},
      {"something else in hand", PlayerInventory::MAP, false, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PlayerInventory::instance().playerUnlocks = r.unlocks;
    auto held = [&](bool map) -> engine::Object* {
      if (!map) return nullptr;
      engine::GameObject* go = MakeObject("held map");
      return go->AddComponent<Megamap>();  // the component itself, as a held pickup is named
    };
    // Both hands are assigned in each row, null included, so no map is left over from the row
    // before. The right hand does the asking even when the left holds the map.
    leftTools.grab->HeldObject = held(r.leftHoldsMap);
    rightTools.grab->HeldObject = r.holdsStone ? MakeObject("stone") : held(r.rightHoldsMap);
    EXPECT_EQ(hint->IsValidInteraction(right.interaction), r.valid);
  }
}

}  // namespace
}  // namespace game
