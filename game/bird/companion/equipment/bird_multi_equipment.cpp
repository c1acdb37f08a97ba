/*
 * Spreads one piece of gear over several sockets and swaps the pickup mesh for the fitting
 * sub-objects while it is worn. With n sub-objects, indices 0 to n-1 address them, and an index
 * outside that range falls back to the gear's own socket and transform.
 */
#include "game/bird/companion/equipment/bird_multi_equipment.h"

namespace game {

BirdEquipment::BirdEquipSocket BirdMultiEquipment::GetSocket(int index) const {
  if (index >= 0 && static_cast<size_t>(index) < subObjects.size())
    return subObjects[static_cast<size_t>(index)].socket;
  return socketType;
}

engine::Transform* BirdMultiEquipment::GetTransform(int index) const {
  if (index >= 0 && static_cast<size_t>(index) < subObjects.size()) {
    engine::GameObject* obj = subObjects[static_cast<size_t>(index)].obj.Get();
    // An empty sub-object yields null, not the gear's own transform.
    return obj != nullptr ? obj->transform() : nullptr;
  }
  return transform();
}

void BirdMultiEquipment::Equipped() {
  BirdEquipment::Equipped();
  if (engine::GameObject* mesh = pickupMeshObj.Get()) mesh->SetActive(false);
  const BirdEquipmentManager* manager = Wearer();
  // Without a wearer the current bird decides the body, and without a manager the grown body is
  // assumed.
  if (manager == nullptr) manager = BirdEquipmentManager::Of(FlyingPetBrain::pet.Get());
  const int body = manager != nullptr ? manager->BodyType() : BirdEquipmentManager::ADULT;
  for (const SubobjectDefinition& sub : subObjects) {
    // A sub-object whose mask shares no bit with the body is switched off explicitly.
    if (engine::GameObject* obj = sub.obj.Get()) obj->SetActive((sub.bodyTypes & body) != 0);
  }
}

void BirdMultiEquipment::Unequipped(bool returnToBackpack) {
  BirdEquipment::Unequipped(returnToBackpack);
  if (engine::GameObject* mesh = pickupMeshObj.Get()) mesh->SetActive(true);
  for (const SubobjectDefinition& sub : subObjects) {
    if (engine::GameObject* obj = sub.obj.Get()) obj->SetActive(false);
  }
}

}  // namespace game
