#pragma once
// What the brain and the bird's stroke area ask of the bird's equipment manager: putting gear
// on and taking it off, clearing everything, and the stroke animations the worn gear adds or
// forbids. The equipment manager implements it; the brain holds it as `equipmentManager` and
// reads it through EquipmentManager(), so the brain module need not link the equipment.

#include <vector>

#include "game/bird/companion/interactables/stroke_pet.h"

namespace game {

class BirdEquipment;

class IBirdEquipmentManager {
 public:
  virtual ~IBirdEquipmentManager() = default;

  // Puts the gear on (replacing what its sockets held) and takes it off.
  virtual void OnEquip(BirdEquipment* gear) = 0;
  virtual void OnUnequip(BirdEquipment* gear) = 0;
  // Runs the gear's own wiring once it is on (the gear's PostEquip).
  virtual void PostEquip(BirdEquipment* gear) = 0;
  // Takes everything off.
  virtual void ClearEquipment() = 0;

  // Set whenever the worn gear changes: the stroke area then rebuilds its animation list.
  virtual bool strokeAnimsDirty() const = 0;
  virtual void setStrokeAnimsDirty(bool dirty) = 0;
  // Adds the stroke animations of the worn gear to `list`, then removes those it excludes.
  virtual void ProcessStrokeAnimList(std::vector<StrokePet::StrokeData>& list) = 0;
};

}  // namespace game
