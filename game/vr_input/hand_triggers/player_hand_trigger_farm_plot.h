#pragma once
// PlayerHandTriggerFarmPlot: a patch of ground that grows a plant from a plantable. The player
// puts a seed in with the hand, drops one in, or plants from the inventory through a row of
// plots; the plot takes a plant instance from the object pools, tells it to grow from now and
// saves which plant grows here and since when. At start it loads that record and places the
// plant again, which goes on growing from the saved time. After the plant is uprooted the
// plot refuses new plantables for `replantTime` seconds.
//
// A planting changes something only once the pools have handed out an instance: with none
// free it logs a warning and the seed, the inventory item, the objective and the record stay
// as they were. A plot without a GUID (all zeros) cannot be told apart from any other in the
// save: it logs that at start and never reads or writes a record.

#include <string>

#include "engine/physics/collider.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/save_interfaces.h"
#include "game/core/timers/simple_timer.h"
#include "game/core/timers/time_manager.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_place_object.h"

namespace game {

class FarmableObject;
class FarmPlant;
class InventoryItem;
class PooledPrefab;

class PlayerHandTriggerFarmPlot : public PlayerHandTriggerPlaceObject, public GameSave::IGameSaveMainObjectAuto {
  AERIE_COMPONENT(PlayerHandTriggerFarmPlot, PlayerHandTriggerPlaceObject)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerFarmPlot>& t);

  // No plant, the hand's grab tool holds a plantable, the replant wait is over, and the
  // place-object validity.
  bool IsValidInteraction(HandInteraction* h) override;
  // Plants what the hand holds and removes the held pickup.
  void PlaceObject(PlayerToolHand* pth) override;

  // Plants the plantable's plant and plays the planting sound; false, and nothing changes,
  // when no plant could be placed.
  bool PlantFromFarmable(FarmableObject* farmable);
  // Plants the plant of the item's pickup template, takes one of the item from the inventory
  // and plays the planting sound; false, and nothing changes, when the inventory holds none of
  // the item or no plant could be placed.
  bool PlantFromInventory(const InventoryItem* item);

  // Called by the plant: it has been uprooted (the plot shows its hint again in every case).
  void RemovePlant();
  // Called by the plant: it has been harvested and grows again from now.
  void ResetPlantTime();

  const TimeManager::SaveableGlobalTime& PlantTime() const { return plantTime; }
  bool HasPlant() const;
  // The plot takes no plantable now: it has a plant or the replant wait runs.
  bool AcceptsPlantable() const;

  // IGameSaveMainObjectAuto
  Guid guidBytes() const override { return guid.GUID(); }
  std::string guidBase64() const override { return guid.base64cache; }
  void setGuidBase64(const std::string& text) override { guid.base64cache = text; }

  // The plot's identity in the save.
  UnityGuidWrapper guid;
  // Saved: the name of the pool template of the plant growing here; empty: none.
  std::string plantedPrefab;
  // Saved: when the plant was planted or last harvested, on the persistent clock.
  TimeManager::SaveableGlobalTime plantTime;
  engine::Ref<FarmPlant> currentPlant;
  SimpleTimer replantTimer;
  float replantTime = 2.0f;

  static constexpr const char* kPlantSound = "farm_plant";

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  // Plants the definition: takes the instance first, then completes its objective, records the
  // template and now, and saves. False, and nothing changes, without an instance.
  bool PlantDefinition(FarmPlant* definition);
  // Takes an instance of the template under the plot and makes it the current plant; false
  // (with a warning) when the pools have none to give.
  bool PlacePlant(PooledPrefab* plantTemplate);
  void SavePlot();
  void PlayPlantSound();
};

}  // namespace game
