#pragma once
// What the equipment tests share: birds with an equipment manager (sockets with a gap, a
// default socket, body and feather renderers, buffs and an animator), pooled gear kinds with
// their inventory items registered with the item manager, and a hand to hold gear.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/equipment/bird_material_set.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pool_data.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/player/player_state/player_inventory.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/item_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game::equipment_test {

// Scene wiring that counts its runs, and the gear's equip notifications.
class EquipCounter : public engine::Behaviour, public BirdEquipment::IEquip {
  AERIE_COMPONENT(EquipCounter, engine::Behaviour)

 public:
  void Execute() override { ++executes; }
  void Equipped() override { ++equips; }
  void Unequipped() override { ++unequips; }
  int executes = 0;
  int equips = 0;
  int unequips = 0;
};

class ExecOnly : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(ExecOnly, engine::Behaviour)

 public:
  void Execute() override { ++executes; }
  int executes = 0;
};

class EquipmentTest : public aerie::testing::WorldTest {
 protected:
  struct Bird {
    FlyingPetBrain* brain = nullptr;
    BirdEquipmentManager* manager = nullptr;
    aerie::testing::TestPerch* perch = nullptr;
    engine::Animator* anim = nullptr;
    BuffableLocalTimers* buffs = nullptr;
    engine::Renderer* body = nullptr;
    engine::Renderer* feathers = nullptr;
  };
  struct GearKind {
    InventoryItem* item = nullptr;
    PooledPrefab* poolTemplate = nullptr;
    BirdEquipment* gearTemplate = nullptr;
  };
  using Configure = std::function<void(engine::GameObject*)>;

  static constexpr const char* kBirdGuid = "0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9";
  static constexpr const char* kBabyGuid = "1c2d3e4f-5061-4728-93a4-b5c6d7e8f90a";
  // Socket SPINE has no transform of its own (a gap), and the list stops before MATERIALS.
  static constexpr int kSocketTransforms = BirdEquipment::MATERIALS;

  void SetUp() override {
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    bodyMat = MakeMaterial("own body");
    featherMat = MakeMaterial("own feathers");
  }
  void TearDown() override { engine::DataFolders::Reset(); }

  engine::Material* MakeMaterial(const char* name) {
    auto* m = new engine::Material();
    m->SetName(name);
    return m;
  }

  // A bird with its manager, active unless `active` is false; the first active one made becomes
  // the active bird.
  Bird MakeBird(const char* name, BirdEquipmentManager::BirdEquipmentBodyType body, const char* guidText,
                bool active = true) {
    Bird b;
    auto* go = MakeInactiveObject(name);
    b.perch = go->AddComponent<aerie::testing::TestPerch>();
    b.anim = go->AddComponent<engine::Animator>();
    b.buffs = go->AddComponent<BuffableLocalTimers>();
    b.brain = go->AddComponent<FlyingPetBrain>();
    b.brain->landedBehaviour = b.perch;
    b.brain->animator = b.anim;
    b.brain->buffable = b.buffs;
    b.manager = go->AddComponent<BirdEquipmentManager>();
    b.brain->equipmentManager = b.manager;
    b.manager->bodyType = body;
    if (guidText != nullptr) b.manager->guid = UnityGuidWrapper(GuidText::FromText(guidText));
    for (int i = 0; i < kSocketTransforms; ++i) {
      b.manager->sockets.emplace_back(
          i == BirdEquipment::SPINE ? nullptr : MakeObject("socket " + std::to_string(i), go)->transform());
    }
    b.manager->defaultSocket = MakeObject("default socket", go)->transform();
    auto* bodyRenderer = MakeObject("body", go)->AddComponent<engine::SkinnedMeshRenderer>();
    bodyRenderer->SetSharedMaterials({bodyMat});
    auto* featherRenderer = MakeObject("feathers", go)->AddComponent<engine::SkinnedMeshRenderer>();
    featherRenderer->SetSharedMaterials({featherMat});
    b.body = bodyRenderer;
    b.feathers = featherRenderer;
    b.manager->bodyRenderer = bodyRenderer;
    b.manager->featherRenderers = {featherRenderer};
    PrepareBird(go);
    if (!active) return b;
    go->SetActive(true);
    if (!FlyingPetBrain::pet) FlyingPetBrain::pet = b.brain;
    return b;
  }
  // What a kind of test adds to each bird before it wakes.
  virtual void PrepareBird(engine::GameObject* /*bird*/) {}

  // A pooled gear kind: an inactive template with a body, a hand pickup of its inventory item
  // (named `itemName`), a whistle target and the gear on `socket`. Call before BuildPools.
  GearKind AddGearKind(const char* itemName, BirdEquipment::BirdEquipSocket socket, const Configure& configure = {}) {
    GearKind k;
    auto* go = MakeInactiveObject(std::string(itemName) + " template");
    k.poolTemplate = go->AddComponent<PooledPrefab>();
    go->AddComponent<engine::Rigidbody>();
    auto* pickup = go->AddComponent<PlayerPickupableObject>();
    go->AddComponent<WhistleTargetFlyTo>();
    k.gearTemplate = AddGear(go, socket);
    k.gearTemplate->pickupObject = pickup;
    if (configure) configure(go);
    k.item = new InventoryItem();
    k.item->SetName(itemName);
    k.item->pickupPrefab = go;
    pickup->inventoryItemPrefab = k.item;
    kinds.push_back(k);
    return k;
  }
  // Adds the gear component; multi-socket kinds override it.
  virtual BirdEquipment* AddGear(engine::GameObject* go, BirdEquipment::BirdEquipSocket socket) {
    auto* gear = go->AddComponent<BirdEquipment>();
    gear->socketType = socket;
    return gear;
  }

  // The pools (`instances` of each kind) and the item manager knowing every kind.
  void BuildPools(int instances = 2) {
    auto* data = new PrefabPoolData();
    for (const GearKind& k : kinds) {
      PrefabPoolData::PoolInfo info;
      info.prefab = k.poolTemplate;
      info.instanceCount = instances;
      data->prefabs.push_back(info);
    }
    auto* holder = MakeInactiveObject("Pools");
    auto* parked = MakeObject("Parked", holder);
    parked->SetActive(false);
    pools = holder->AddComponent<PrefabPools>();
    pools->poolData = data;
    pools->instanceParent = parked->transform();
    pools->animatorParent = parked->transform();
    holder->SetActive(true);
    auto* items = MakeInactiveObject("Items");
    auto* manager = items->AddComponent<ItemManager>();
    for (const GearKind& k : kinds) manager->allItems.emplace_back(k.item);
    items->SetActive(true);
  }

  // An instance of the kind lying in the world, started.
  BirdEquipment* TakeGear(const GearKind& k) {
    PooledPrefab* instance = pools->GetInstance(k.poolTemplate, nullptr, false, false);
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr) return nullptr;
    instance->gameObject()->SetActive(true);
    StepFrame();
    return instance->GetComponent<BirdEquipment>();
  }
  // Puts the gear on the bird through the manager, as the brain does.
  static void Wear(const Bird& b, BirdEquipment* gear) {
    gear->equipped = true;
    b.manager->OnEquip(gear);
  }
  // How many of the item the player holds.
  static int Held(const InventoryItem* item) { return PlayerInventory::instance().GetItemCount(item); }
  // The instances of the kind parked in its pool.
  int Parked(const GearKind& k) const {
    int n = 0;
    for (const PrefabPools::PoolDefinition& pool : pools->pools) {
      if (pool.Prefab.Get() != k.poolTemplate) continue;
      for (const auto& instance : pool.instances) n += instance && instance->IsInPool ? 1 : 0;
    }
    return n;
  }
  // The animator's writes of `name` of that kind.
  static int Writes(const engine::Animator* anim, engine::AnimatorWrite::Kind kind, const std::string& name) {
    int n = 0;
    for (const engine::AnimatorWrite& w : anim->writes()) n += w.kind == kind && w.name == name ? 1 : 0;
    return n;
  }
  static bool LastBool(const engine::Animator* anim, const std::string& name) {
    bool value = false;
    for (const engine::AnimatorWrite& w : anim->writes()) {
      if (w.kind == engine::AnimatorWrite::Kind::SetBool && w.name == name) value = w.boolValue;
    }
    return value;
  }
  // Counts OnEquipmentChange from now on.
  int* CountChanges() {
    changes = 0;
    BirdEquipmentManager::OnEquipmentChange.Add(engine::CallbackList<>::Callback([this] { ++changes; }));
    return &changes;
  }

  engine::TempFolder folder{"aerie-gear"};
  std::vector<GearKind> kinds;
  PrefabPools* pools = nullptr;
  engine::Material* bodyMat = nullptr;
  engine::Material* featherMat = nullptr;
  int changes = 0;
};

}  // namespace game::equipment_test
