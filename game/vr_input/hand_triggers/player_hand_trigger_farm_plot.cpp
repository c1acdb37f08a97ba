/*
 * Grows one plant on a plot and keeps it across saves. Planting comes from a hand's held object
 * (PlaceObject), a loose pickup entering the trigger (OnTriggerEnter) or the inventory
 * (PlantFromInventory), and all three pass through PlantDefinition, which places the plant,
 * completes its objective and saves. Start takes a shorter way, from the loaded template name
 * straight to PlacePlant. `currentPlant` and the replant timer decide whether the plot accepts
 * anything; RemovePlant clears the one and starts the other.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/save/game_save.h"
#include "game/player/player_state/player_inventory.h"
#include "game/story/objectives/objective_manager.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/world/items/farm_plant.h"
#include "game/world/items/farmable_object.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

// Only the name of the plant's template and the plant time are marked for saving; the plant itself
// is found again through that name in Start.
void PlayerHandTriggerFarmPlot::Describe(engine::TypeBuilder<PlayerHandTriggerFarmPlot>& t) {
  t.Field("guid", &PlayerHandTriggerFarmPlot::guid);
  t.Field("plantedPrefab", &PlayerHandTriggerFarmPlot::plantedPrefab, GameSave::SaveElement);
  t.Field("plantTime", &PlayerHandTriggerFarmPlot::plantTime, GameSave::SaveElement);
  t.Field("replantTime", &PlayerHandTriggerFarmPlot::replantTime);
}

bool PlayerHandTriggerFarmPlot::HasPlant() const { return static_cast<bool>(currentPlant); }

bool PlayerHandTriggerFarmPlot::AcceptsPlantable() const { return !HasPlant() && replantTimer.UnsetOrFinished(); }

void PlayerHandTriggerFarmPlot::Start() {
  if (guid.IsEmpty()) {
    engine::Debug::LogError(
        fmt::format("PlayerHandTriggerFarmPlot: '{}' has no GUID; its plant is neither loaded nor saved", name()),
        this);
    return;
  }
  GameSave::Load(guidBytes(), *this, guidBase64());
  if (plantedPrefab.empty()) return;
  // A name no pool knows leaves the plot empty; a later planting replaces it.
  PrefabPools* pools = PrefabPools::instance();
  PooledPrefab* plantTemplate = pools != nullptr ? pools->LookupPrefab(plantedPrefab) : nullptr;
  // PlacePlant rather than PlantDefinition: a restored plant must not complete its objective
  // again, nor have its loaded plantTime overwritten by the current time.
  if (plantTemplate != nullptr) PlacePlant(plantTemplate);
}

bool PlayerHandTriggerFarmPlot::IsValidInteraction(HandInteraction* h) {
  if (!AcceptsPlantable()) return false;
  const PlayerGrabObject* grab = CurrentGrabTool(h);
  const PlayerPickupableObject* held = grab != nullptr ? grab->HeldPickup() : nullptr;
  return held != nullptr && held->farmable() != nullptr && PlayerHandTriggerPlaceObject::IsValidInteraction(h);
}

void PlayerHandTriggerFarmPlot::PlaceObject(PlayerToolHand* pth) {
  PlayerGrabObject* grab = CurrentGrabTool(pth);
  PlayerPickupableObject* held = grab != nullptr ? grab->HeldPickup() : nullptr;
  FarmableObject* farmable = held != nullptr ? held->farmable() : nullptr;
  if (farmable == nullptr) return;
  // The held object is used up only once a plant stands; a failed planting leaves it in the hand.
  if (PlantFromFarmable(farmable)) held->Destroy();
}

void PlayerHandTriggerFarmPlot::OnTriggerEnter(engine::Collider* other) {
  if (other == nullptr || !AcceptsPlantable()) return;
  engine::GameObject* go = other->gameObject();
  FarmableObject* farmable = go->GetComponent<FarmableObject>();
  PlayerPickupableObject* pickup = go->GetComponent<PlayerPickupableObject>();
  // An object still in a hand is skipped here; planting it goes through PlaceObject.
  if (farmable == nullptr || pickup == nullptr || pickup->Held()) return;
  if (PlantFromFarmable(farmable)) pickup->Destroy();
}

bool PlayerHandTriggerFarmPlot::PlantFromFarmable(FarmableObject* farmable) {
  if (farmable == nullptr || !PlantDefinition(farmable->growingPlantPrefab.Get())) return false;
  PlayPlantSound();
  return true;
}

// Takes one item out of the inventory, and only after the planting succeeded, so a plant with no
// free instance costs the player nothing. The index is looked up first because RemoveItem needs it
// and an item that is not held must not be planted.
bool PlayerHandTriggerFarmPlot::PlantFromInventory(const InventoryItem* item) {
  if (item == nullptr) return false;
  PlayerInventory& inventory = PlayerInventory::instance();
  const int index = inventory.FindItemIndex(item);
  if (index < 0) {
    engine::Debug::LogWarning(
        fmt::format("PlayerHandTriggerFarmPlot: '{}' was asked to plant '{}', which the inventory does not hold",
                    name(), item->name()),
        this);
    return false;
  }
  const PlayerPickupableObject* pickup = item->pickupObjectPrefab();
  const FarmableObject* farmable = pickup != nullptr ? pickup->farmable() : nullptr;
  if (farmable == nullptr || !PlantDefinition(farmable->growingPlantPrefab.Get())) return false;
  inventory.RemoveItem(index, item, 1);
  PlayPlantSound();
  return true;
}

bool PlayerHandTriggerFarmPlot::PlantDefinition(FarmPlant* definition) {
  PooledPrefab* plantTemplate = definition != nullptr ? definition->pooledPrefab.Get() : nullptr;
  if (plantTemplate == nullptr) {
    engine::Debug::LogWarning(
        fmt::format("PlayerHandTriggerFarmPlot: '{}' was given a plant without a pool template", name()), this);
    return false;
  }
  // The instance first: without one the planting changes nothing, so that no objective is
  // completed and no plant is saved that is not there.
  if (!PlacePlant(plantTemplate)) return false;
  const ObjectiveDefinition* objective = definition->plantingCompletesObjective.Get();
  ObjectiveManager& objectives = ObjectiveManager::instance();
  // An objective that is not loaded is left alone; the planting succeeds all the same.
  if (objective != nullptr && objectives.IsObjectiveLoaded(objective)) objectives.CompleteObjective(objective);
  // This name is the key Start gives to LookupPrefab; it and the plant time are set before
  // SavePlot so that the save holds both.
  plantedPrefab = plantTemplate->name();
  plantTime = TimeManager::SaveableGlobalTime(TimeManager::instance().GetGlobalTimeMilliseconds());
  SavePlot();
  return true;
}

// Needs a non-null template, since the failure messages read its name. It changes the plot only
// after both checks have passed, and saves nothing itself.
bool PlayerHandTriggerFarmPlot::PlacePlant(PooledPrefab* plantTemplate) {
  PrefabPools* pools = PrefabPools::instance();
  PooledPrefab* instance = pools != nullptr ? pools->GetInstance(plantTemplate, transform(), false, false) : nullptr;
  if (instance == nullptr) {
    engine::Debug::LogWarning(
        fmt::format("PlayerHandTriggerFarmPlot: '{}' found no free instance of plant '{}'; nothing was planted", name(),
                    plantTemplate->name()),
        this);
    return false;
  }
  FarmPlant* plant = instance->GetComponent<FarmPlant>();
  if (plant == nullptr) {
    engine::Debug::LogWarning(
        fmt::format("PlayerHandTriggerFarmPlot: '{}' was given plant '{}', which has no FarmPlant; nothing was planted",
                    name(), plantTemplate->name()),
        this);
    // Handed back to the pool, as the plot keeps no reference to this instance after the return.
    instance->ReturnToPool();
    return false;
  }
  engine::Transform* t = instance->transform();
  t->SetLocalPosition(engine::Vector3::zero);
  t->SetLocalRotation(engine::Quaternion::identity);
  currentPlant = plant;
  // Called after currentPlant is set, so the plant finds the plot already occupied if it asks.
  plant->Plant(this);
  if (InteractiveHint* hint = interactiveHint.Get()) hint->gameObject()->SetActive(false);
  return true;
}

void PlayerHandTriggerFarmPlot::ResetPlantTime() {
  plantTime = TimeManager::SaveableGlobalTime(TimeManager::instance().GetGlobalTimeMilliseconds());
  SavePlot();
}

void PlayerHandTriggerFarmPlot::RemovePlant() {
  if (FarmPlant* plant = currentPlant.Get()) {
    // The plant is told while currentPlant still refers to it. The name is emptied before
    // SavePlot, so a later Start returns before it looks for a plant.
    plant->OnRemovePlant();
    plantedPrefab.clear();
    currentPlant.Reset();
    replantTimer.Set(replantTime);
    SavePlot();
  }
  // Outside the check, so the hint also comes back when no plant was there.
  if (InteractiveHint* hint = interactiveHint.Get()) hint->gameObject()->SetActive(true);
}

void PlayerHandTriggerFarmPlot::SavePlot() {
  // Reported once at start: a plot without a GUID would write under the empty key.
  if (guid.IsEmpty()) return;
  guid.base64cache = GameSave::Save(guidBytes(), *this, guidBase64());
}

void PlayerHandTriggerFarmPlot::PlayPlantSound() {
  platform::audio_middleware::SonavixAudio::PlaySound3DAtTransformAndForget(kPlantSound, transform(), 1.0f);
}

}  // namespace game
