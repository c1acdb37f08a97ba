#pragma once
// Shared pieces of the farm and world-interaction tests: a hand whose grab tool is its current
// tool, a pool holding plant instances, seeds that grow that plant, farm plots with a GUID and
// a hint, and an inventory panel.

#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pool_data.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/save/game_save.h"
#include "game/core/timers/time_manager.h"
#include "game/player/player_state/player_inventory.h"
#include "game/story/objectives/objective_definition.h"
#include "game/story/objectives/objective_manager.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_triggers/hand_trigger_test_support.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hints/highlight_base.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/farm_plant.h"
#include "game/world/items/farmable_object.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/xr/headset_runtime.h"

namespace game::farm_test {

// A highlight that remembers its last switch.
class PlotLight : public HighlightBase {
  AERIE_COMPONENT(PlotLight, HighlightBase)

 public:
  void SetHighlight(bool highlight) override { on = highlight; }
  bool on = false;
};

class FarmTest : public hand_trigger_test::HandTriggerTest {
 protected:
  struct GrabHand {
    Hand hand;
    PlayerGrabObject* grab = nullptr;
  };

  void SetUp() override {
    HandTriggerTest::SetUp();
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    // The user is away, so a manager keeps the controller mode a test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    ObjectiveManager::instance().complete.clear();
    ObjectiveManager::instance().loaded.clear();
  }
  void TearDown() override {
    ObjectiveManager::instance().complete.clear();
    ObjectiveManager::instance().loaded.clear();
    engine::DataFolders::Reset();
    HandTriggerTest::TearDown();
  }

  void SetGamepad(bool gamepad) {
    if (manager == nullptr) {
      auto* go = MakeInactiveObject("vr mode");
      manager = go->AddComponent<VRModeManager>();
      go->SetActive(true);
    }
    manager->SetControllerMode(gamepad ? VRModeManager::GAMEPADVR : VRModeManager::MOTIONTELEPORT);
  }

  // A hand whose grab tool is the current tool.
  GrabHand MakeGrabHand(bool left = false) {
    GrabHand g;
    g.hand = MakeHand(left);
    auto* grabObject = MakeObject(left ? "left grab" : "right grab");
    grabObject->transform()->SetParent(g.hand.tool->transform(), false);
    g.grab = grabObject->AddComponent<PlayerGrabObject>();
    g.grab->_myHand = g.hand.tool;
    g.hand.tool->tools.emplace_back(g.grab);
    g.hand.tool->defaultTool = g.grab;
    g.hand.tool->SetHandTool(&PlayerGrabObject::StaticType());
    StepFrame();
    EXPECT_EQ(g.hand.tool->CurrentTool(), g.grab);
    return g;
  }
  static void Hold(const GrabHand& g, PlayerPickupableObject* pickup) {
    g.grab->HeldObject = pickup;
    pickup->Pickup(g.grab, g.grab->transform());
  }

  // The plant template "Sprout" with its FarmPlant, pooled with `instances` instances.
  void MakePlantPool(int instances, ObjectiveDefinition* objective = nullptr) {
    auto* templateObject = MakeInactiveObject("Sprout");
    plantTemplate = templateObject->AddComponent<PooledPrefab>();
    plantDefinition = templateObject->AddComponent<FarmPlant>();
    plantDefinition->pooledPrefab = plantTemplate;
    plantDefinition->plantingCompletesObjective = objective;
    auto* data = new PrefabPoolData();
    PrefabPoolData::PoolInfo info;
    info.prefab = plantTemplate;
    info.instanceCount = instances;
    data->prefabs.push_back(info);
    auto* holder = MakeInactiveObject("Pools");
    auto* parked = MakeObject("Parked", holder);
    parked->SetActive(false);
    pools = holder->AddComponent<PrefabPools>();
    pools->poolData = data;
    pools->instanceParent = parked->transform();
    pools->animatorParent = parked->transform();
    holder->SetActive(true);
  }

  // A seed pickup that grows the pool's plant, with a resting body and a collider, well away
  // from the plots so that only the tests drop it in.
  PlayerPickupableObject* MakeSeed(const char* name = "seed") {
    auto* go = MakeObject(name);
    go->transform()->SetPosition({50, 0, 0});
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* farmable = go->AddComponent<FarmableObject>();
    farmable->growingPlantPrefab = plantDefinition;
    return go->AddComponent<PlayerPickupableObject>();
  }
  // An inventory item whose pickup template is an inactive seed.
  InventoryItem* MakeSeedItem(int held) {
    auto* seedTemplate = MakeInactiveObject("seed template");
    seedTemplate->AddComponent<FarmableObject>()->growingPlantPrefab = plantDefinition;
    seedTemplate->AddComponent<PlayerPickupableObject>();
    auto* item = new InventoryItem();
    item->pickupPrefab = seedTemplate;
    if (held > 0) PlayerInventory::instance().itemCounts.push_back({item, held});
    return item;
  }

  // A plot with a GUID (none for `guidText` empty) and a hint, started.
  PlayerHandTriggerFarmPlot* MakePlot(const char* name, const std::string& guidText) {
    auto* go = MakeInactiveObject(name);
    go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* plot = go->AddComponent<PlayerHandTriggerFarmPlot>();
    if (!guidText.empty()) plot->guid = UnityGuidWrapper(GuidText::FromText(guidText));
    auto* hint = MakeObject(std::string(name) + " hint")->AddComponent<InteractiveHint>();
    plot->interactiveHint = hint;
    go->SetActive(true);
    StepFrame();
    return plot;
  }
  static bool HintShown(const PlayerHandTriggerFarmPlot* plot) {
    return plot->interactiveHint->gameObject()->activeSelf();
  }
  // The plot's saved template name; "<none>" when the save holds no record field.
  static std::string SavedName(const PlayerHandTriggerFarmPlot* plot) {
    std::string name;
    GameSave::LoadField(plot->guid.GUID(), "", "plantedPrefab", name, std::string("<none>"));
    return name;
  }

  PlayerInventoryUI* MakePanel() {
    auto* go = MakeInactiveObject("inventory panel");
    auto* ui = go->AddComponent<PlayerInventoryUI>();
    go->SetActive(true);
    return ui;
  }

  static constexpr const char* kPlotGuid = "3f6c1a2e-9b7d-4e58-a1c3-5d2e8f4b6a71";
  static constexpr const char* kOtherPlotGuid = "8a2d4c6e-1f3b-4a5d-9c7e-2b4d6f8a0c13";

  engine::TempFolder folder{"aerie-farm"};
  VRModeManager* manager = nullptr;
  PrefabPools* pools = nullptr;
  PooledPrefab* plantTemplate = nullptr;
  FarmPlant* plantDefinition = nullptr;
};

}  // namespace game::farm_test
