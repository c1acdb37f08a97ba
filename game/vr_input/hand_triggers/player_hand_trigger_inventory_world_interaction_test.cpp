/*
 * Checks world-interaction triggers from the hand to the item: which hand may open the panel, what
 * opening and closing do to the panel root, and what the placement and crafting kinds accept and
 * do with a chosen item. The fixture adds a panel root, a baton and inventory items to the hands,
 * panel and triggers of FarmTest. A test that depends on the closing event has to build its panel
 * with MakePanelWithRoot and end with CloseRoot. The table tests share one panel or trigger
 * between rows, so each row sets or restores the shared state it touches.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/vr_input/hand_triggers/farm_test_support.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_crafting.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction_placement.h"
#include "game/world/items/crafting_trigger_area.h"

namespace game {
namespace {

using farm_test::PlotLight;

class WorldInteractionTest : public farm_test::FarmTest {
 protected:
  // The inventory panel under a panel root.
  PlayerInventoryUI* MakePanelWithRoot() {
    root = MakeComponent<PanelUIRoot>("panel root");
    PlayerInventoryUI* ui = MakePanel();
    ui->panelRoot = root;
    return ui;
  }
  // A baton in the hand as its current tool.
  void EquipBaton(const GrabHand& g) {
    auto* batonObject = MakeObject("baton");
    batonObject->transform()->SetParent(g.hand.tool->transform(), false);
    auto* baton = batonObject->AddComponent<PlayerToolMelee>();
    baton->_myHand = g.hand.tool;
    // SetHandTool is given a type and not this component, so the baton is entered among the hand's
    // tools before the switch.
    g.hand.tool->tools.emplace_back(baton);
    g.hand.tool->SetHandTool(&PlayerToolMelee::StaticType());
    // A fatal assertion returns from this helper alone; the calling test records the failure and
    // runs on.
    ASSERT_EQ(g.hand.tool->CurrentTool(), baton);
  }
  // Each item gets a template of its own carrying a PlayerPickupableObject, the component
  // PickupsAt counts. Items are told apart by pointer, so two calls with the same name give two
  // different items.
  InventoryItem* MakeItem(const char* name, bool ingredient = false) {
    auto* pickupTemplate = MakeInactiveObject(std::string(name) + " template");
    pickupTemplate->AddComponent<PlayerPickupableObject>();
    auto* item = new InventoryItem();
    item->pickupPrefab = pickupTemplate;
    item->craftingIngredient = ingredient;
    return item;
  }

  // The pickups spawned at the spot (copies of the inactive templates are inactive too).
  static int PickupsAt(const engine::Transform* spot) {
    int n = 0;
    for (PlayerPickupableObject* p : engine::Object::FindObjectsOfType<PlayerPickupableObject>(true)) {
      // The search takes in inactive objects and so the templates themselves. A spot must
      // therefore not share a template's position, or the count comes out too high.
      if (p->transform()->position() == spot->position()) ++n;
    }
    return n;
  }

  // Set by MakePanelWithRoot; stays null in tests that call MakePanel alone.
  PanelUIRoot* root = nullptr;
};

TEST_F(WorldInteractionTest, OnlyAnEmptyHandOrTheGamepadBatonMayUseIt) {
  struct Case {
    const char* name;
    bool gamepad;
    bool baton;
    bool holding;
    bool rootOpen;
    bool valid;
    // The press-release asks only the hand's tool.
    bool opens;
  };
  // The two results part in the row with the panel root open: validity wants a closed root, but
  // the press-release does not ask, so valid is false and opens is true. For the baton with a
  // gamepad the open root changes neither result.
  const Case cases[] = {
      {"empty hand", false, false, false, false, true, true},
      {"holding something", false, false, true, false, false, false},
      {"panel root open", false, false, false, true, false, true},
      {"baton, motion controls", false, true, false, false, false, false},
      {"baton, gamepad", true, true, false, false, true, true},
      {"baton, gamepad, root open", true, true, false, true, true, true},
      {"empty hand, gamepad", true, false, false, false, true, true},
  };
  PlayerInventoryUI* ui = MakePanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGamepad(c.gamepad);
    GrabHand g = MakeGrabHand();
    if (c.baton) EquipBaton(g);
    auto* stone = MakeObject("stone")->AddComponent<PlayerPickupableObject>();
    if (c.holding) Hold(g, stone);
    ui->rootOpen = c.rootOpen;
    auto* trigger = MakeTrigger<PlayerHandTriggerInventoryWorldInteraction>("shelf");
    EXPECT_EQ(trigger->IsValidInteraction(g.hand.interaction), c.valid);

    // Called whatever IsValidInteraction answered, so the invalid rows also show what the
    // press-release itself refuses.
    trigger->OnHandPressRelease(g.hand.tool);
    EXPECT_EQ(ui->worldInteractionOpens, c.opens ? 1 : 0);
    // The panel outlives the row while the hand and trigger are made anew. Without this reset the
    // third row, the second one to open the panel, would find a count of 2 where it expects 1.
    ui->worldInteractionOpens = 0;
    ui->open = false;
    if (stone->Held()) stone->LetGo();
    g.grab->HeldObject.Reset();
    engine::Object::Destroy(g.hand.tool->gameObject());
    engine::Object::Destroy(trigger->gameObject());
    StepFrame();
  }
}

TEST_F(WorldInteractionTest, AnAnchoredPanelOpensAtTheAnchorAndTheTriggerListensUntilTheRootCloses) {
  PlayerInventoryUI* ui = MakePanelWithRoot();
  GrabHand g = MakeGrabHand();
  auto* trigger = MakeTrigger<PlayerHandTriggerInventoryWorldInteraction>("shelf");
  auto* anchor = MakeObject("anchor")->transform();
  // The anchor is moved and scaled so that a root keeping its world pose would be noticed: one at
  // the world origin with unit scale would get local position (-1.5, -0.5, -1) and local scale
  // 0.5, not zero and one.
  anchor->SetPosition({3, 1, 2});
  anchor->SetLocalScale({2, 2, 2});
  trigger->rootUIAnchor = anchor;

  trigger->OnHandPressRelease(g.hand.tool);
  trigger->OnHandPressRelease(g.hand.tool);  // a second opening does not listen twice
  EXPECT_TRUE(ui->UsingWorldInteraction());
  EXPECT_EQ(ui->currentWorldInteraction.Get(), trigger);
  EXPECT_TRUE(ui->willUseWorldAnchorOnOpen);
  EXPECT_EQ(root->transform()->parent(), anchor);
  EXPECT_EQ(root->transform()->localPosition(), engine::Vector3::zero);
  EXPECT_EQ(root->transform()->localScale(), engine::Vector3::one);
  EXPECT_TRUE(PanelUIRoot::usingWorldAnchor);
  EXPECT_EQ(root->OnRootClosed.Count(), 1u);

  root->CloseRoot();
  EXPECT_EQ(root->OnRootClosed.Count(), 0u) << "the trigger stops listening when the root closes";
  // The flag is static, so it belongs to no single root and would stay set after this one closed.
  EXPECT_FALSE(PanelUIRoot::usingWorldAnchor);
}

TEST_F(WorldInteractionTest, WithoutAnAnchorThePanelOpensWhereItUsuallyDoes) {
  PlayerInventoryUI* ui = MakePanelWithRoot();
  GrabHand g = MakeGrabHand();
  auto* trigger = MakeTrigger<PlayerHandTriggerInventoryWorldInteraction>("shelf");
  trigger->OnHandPressRelease(g.hand.tool);
  EXPECT_EQ(ui->worldInteractionOpens, 1);
  EXPECT_FALSE(ui->willUseWorldAnchorOnOpen);
  EXPECT_EQ(root->transform()->parent(), nullptr);
  // Nothing subscribes without an anchor, so closing the root would not call this trigger's
  // OnRootClosed.
  EXPECT_EQ(root->OnRootClosed.Count(), 0u);
}

TEST_F(WorldInteractionTest, ThePlacementListAcceptsListedItemsAndCopiesMadeFromThem) {
  auto* trigger = MakeTrigger<PlayerHandTriggerInventoryWorldInteractionPlacement>("shelf");
  InventoryItem* stone = MakeItem("stone");
  InventoryItem* stoneCopy = MakeItem("stone copy");
  // This link alone ties the copy to the listed item; the two pointers differ, so comparing items
  // directly would refuse it.
  stoneCopy->sourcePrefab = stone;
  InventoryItem* feather = MakeItem("feather");
  struct Case {
    const char* name;
    bool listed;
    const InventoryItem* item;
    bool accepted;
  };
  const Case cases[] = {
      {"empty list, any item", false, feather, true},
      {"empty list, no item", false, nullptr, true},
      {"listed item", true, stone, true},
      {"made from a listed item", true, stoneCopy, true},
      {"unlisted item", true, feather, false},
      {"no item", true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trigger is shared by the rows, so its list is emptied before each one; otherwise the
    // stone would still be listed from the row before.
    trigger->whiteList.clear();
    if (c.listed) trigger->whiteList.emplace_back(stone);
    EXPECT_EQ(trigger->CanUseItem(c.item), c.accepted);
  }
}

TEST_F(WorldInteractionTest, APlacedItemAppearsAtATargetAndLeavesTheInventory) {
  auto* trigger = MakeTrigger<PlayerHandTriggerInventoryWorldInteractionPlacement>("shelf");
  auto* left = MakeObject("left spot")->transform();
  left->SetPosition({-1, 0, 0});
  auto* right = MakeObject("right spot")->transform();
  right->SetPosition({1, 0, 0});
  trigger->targets = {left, right};
  InventoryItem* stone = MakeItem("stone");
  // Two stones leave one after the first placement, so the later call without targets still has a
  // stone it could wrongly take.
  PlayerInventory::instance().itemCounts.push_back({stone, 2});

  trigger->UseItem(stone);
  EXPECT_EQ(PlayerInventory::instance().GetItemCount(stone), 1);
  // The target is drawn at random, so either spot may hold the pickup and just the sum is fixed.
  EXPECT_EQ(PickupsAt(left) + PickupsAt(right), 1);

  trigger->targets.clear();
  trigger->UseItem(stone);  // nowhere to put it: it stays in the inventory
  EXPECT_EQ(PlayerInventory::instance().GetItemCount(stone), 1);
}

TEST_F(WorldInteractionTest, ThePlacementTellsItsAnimatorAndHidesItsHintWhileThePanelIsOpenForIt) {
  PlayerInventoryUI* ui = MakePanelWithRoot();
  GrabHand g = MakeGrabHand();
  auto* trigger = MakeTrigger<PlayerHandTriggerInventoryWorldInteractionPlacement>("shelf");
  trigger->anim = MakeObject("shelf animator")->AddComponent<engine::Animator>();
  trigger->onHandPressedAnimTrigger = "open";
  trigger->onCloseUIAnimTrigger = "close";
  trigger->interactHintParent = MakeObject("hint parent");
  // Needed for the last part of the test: without an anchor the trigger does not listen, and
  // CloseRoot would restore neither the animator nor the hint.
  trigger->rootUIAnchor = MakeObject("anchor")->transform();
  auto* light = MakeComponent<PlotLight>("light");
  trigger->highlights.emplace_back(light);

  trigger->OnStartActive(g.hand.interaction);
  EXPECT_TRUE(light->on);
  trigger->OnHandPressed(g.hand.interaction);
  EXPECT_TRUE(trigger->anim->IsTriggerSet("open"));
  EXPECT_FALSE(trigger->interactHintParent->activeSelf());
  trigger->OnHandReleased(g.hand.interaction);
  EXPECT_TRUE(ui->UsingWorldInteraction());
  EXPECT_FALSE(light->on) << "the press-release ends as if the hand had left";
  // The light is out but the hand is still listed; it is dropped later, when the root closes.
  EXPECT_EQ(trigger->hands.size(), 1u);

  // While the panel is open for a world interaction an arriving hand lights nothing.
  trigger->OnEndActive(g.hand.interaction);
  // Leaving and arriving again runs HandEntered afresh, which has to return early because the
  // panel is still open for this trigger.
  trigger->OnStartActive(g.hand.interaction);
  EXPECT_FALSE(light->on);

  root->CloseRoot();
  EXPECT_TRUE(trigger->anim->IsTriggerSet("close"));
  // No frame is stepped in this test, so the opening trigger is gone because OnRootClosed reset
  // it, not because an animation used it up.
  EXPECT_FALSE(trigger->anim->IsTriggerSet("open"));
  EXPECT_TRUE(trigger->interactHintParent->activeSelf());
  EXPECT_TRUE(trigger->hands.empty()) << "the hands are dropped when the panel closes";
  // Shows that the placement's override still calls the base, which does the unsubscribing.
  EXPECT_EQ(root->OnRootClosed.Count(), 0u);
}

TEST_F(WorldInteractionTest, TheCookingStationTakesIngredientsAndShowsOtherItemsOnlyForTheGamepad) {
  struct Case {
    const char* name;
    bool ingredient;
    bool gamepad;
    bool accepted;
  };
  // The rows cover each pairing of the two flags; the single refusal is a non-ingredient without
  // the gamepad.
  const Case cases[] = {
      {"ingredient", true, false, true},
      {"ingredient, gamepad", true, true, true},
      {"other item", false, false, false},
      {"other item, gamepad", false, true, true},
  };
  auto* trigger = MakeTrigger<PlayerHandTriggerCrafting>("station");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGamepad(c.gamepad);
    EXPECT_EQ(trigger->CanUseItem(MakeItem("food", c.ingredient)), c.accepted);
  }
}

TEST_F(WorldInteractionTest, TheCookingStationSpawnsIngredientsAndDisplaysRecipes) {
  auto* trigger = MakeTrigger<PlayerHandTriggerCrafting>("station");
  auto* area = MakeComponent<CraftingTriggerArea>("station area");
  auto* spawn = MakeObject("spawn")->transform();
  spawn->SetPosition({0, 1, 5});
  // With a single spawn point the pickup has one place to appear, so the count needs no sum over
  // spots as in the placement test.
  area->ingredientSpawns.emplace_back(spawn);
  area->recipeZoomLocation = MakeObject("recipe display")->transform();
  trigger->triggerArea = area;
  InventoryItem* berry = MakeItem("berry", true);
  InventoryItem* recipe = MakeItem("recipe", false);
  // Both items start at a count of one, so taking an item shows as 0 and merely displaying it as
  // 1.
  PlayerInventory::instance().itemCounts.push_back({berry, 1});
  PlayerInventory::instance().itemCounts.push_back({recipe, 1});

  trigger->UseItem(berry);
  EXPECT_EQ(PlayerInventory::instance().GetItemCount(berry), 0);
  EXPECT_EQ(PickupsAt(spawn), 1);

  trigger->UseItem(recipe);
  EXPECT_EQ(recipe->displayedAt.Get(), area->recipeZoomLocation.Get());
  EXPECT_EQ(PlayerInventory::instance().GetItemCount(recipe), 1) << "a displayed item stays in the inventory";
}

TEST_F(WorldInteractionTest, PressingTheCookingStationOpensTheStationNotThePanel) {
  PlayerInventoryUI* ui = MakePanel();
  GrabHand g = MakeGrabHand();
  auto* trigger = MakeTrigger<PlayerHandTriggerCrafting>("station");
  auto* area = MakeComponent<CraftingTriggerArea>("station area");
  trigger->triggerArea = area;

  trigger->OnHandPressRelease(g.hand.tool);
  EXPECT_EQ(area->starts, 1);
  // The station takes two presses here: the first is seen in starts, and after the second
  // craftingModeOpens stands at 1.
  trigger->OnHandPressRelease(g.hand.tool);
  EXPECT_EQ(area->craftingModeOpens, 1);
  EXPECT_EQ(ui->worldInteractionOpens, 0);

  // The hand is filled only now, after the station has opened once, so the refused press must
  // leave the counter at 1 and not at 0.
  Hold(g, MakeObject("stone")->AddComponent<PlayerPickupableObject>());
  trigger->OnHandPressRelease(g.hand.tool);
  EXPECT_EQ(area->craftingModeOpens, 1) << "a full hand does not open the station";
}

}  // namespace
}  // namespace game
