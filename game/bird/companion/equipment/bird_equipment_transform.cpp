/*
 * Collapses put-ons and take-offs into a single pending bird switch that the updater carries out
 * later. Equipped and Unequipped record the wanted direction in two flags that exclude each other,
 * and queue deferredStep when neither was set before. DeferredStep compares that wish with the
 * worn gear and the current form, and SwitchTo carries the equipment across the switch through the
 * managers' cache. Clearing the flags afterwards is what lets the next change queue a step again.
 */
#include "game/bird/companion/equipment/bird_equipment_transform.h"

#include "engine/log/log.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/updater/updater.h"

namespace game {

void BirdEquipmentTransform::Awake() {
  BirdEquipment::Awake();
  engine::Ref<BirdEquipmentTransform> self(this);
  // The callback captures a Ref instead of the bare pointer, so a step that outlives this gear
  // finds null and does nothing.
  deferredStep = [self] {
    if (BirdEquipmentTransform* gear = self.Get()) gear->DeferredStep();
  };
}

void BirdEquipmentTransform::Equipped() {
  BirdEquipment::Equipped();
  if (engine::GameObject* hidden = deactivateOnEquip.Get()) hidden->SetActive(false);
  // While transforming is set, equip calls caused by moving the items between birds must not queue
  // another switch.
  if (equipping || transforming) return;
  ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, kSwitchExpense);
  // A pending take-off has already queued the step, so only the flags flip: on, off, on queues
  // once and ends with equipping set.
  if (!unequipping) QueueDeferredStep();
  equipping = true;
  unequipping = false;
}

void BirdEquipmentTransform::Unequipped(bool returnToBackpack) {
  BirdEquipment::Unequipped(returnToBackpack);
  if (engine::GameObject* hidden = deactivateOnEquip.Get()) hidden->SetActive(true);
  if (unequipping || transforming) return;
  ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, kSwitchExpense);
  if (!equipping) QueueDeferredStep();
  equipping = false;
  unequipping = true;
}

void BirdEquipmentTransform::QueueDeferredStep() {
  if (Updater* updater = Updater::instance()) updater->AddSingleUpdate(deferredStep);
}

void BirdEquipmentTransform::ClearFlags() {
  equipping = false;
  unequipping = false;
}

void BirdEquipmentTransform::DeferredStep() {
  const PetSwitcher* switcher = PetSwitcher::instance.Get();
  const BirdEquipmentManager* manager = BirdEquipmentManager::Of(FlyingPetBrain::pet.Get());
  const PetSwitcher::BirdType current = switcher != nullptr ? switcher->CurrentBirdType() : PetSwitcher::MAX;
  if (equipping) {
    const InventoryItem* item = Pickup() != nullptr ? Pickup()->inventoryItemPrefab.Get() : nullptr;
    if (manager == nullptr || !manager->IsEquipped(item) || current == birdType) {
      ClearFlags();
      return;
    }
    SwitchTo(birdType);
  } else if (unequipping) {
    // Other transform gear still worn keeps the bird in its form, even though this piece came off.
    if ((manager != nullptr && manager->HasTransformEquipment()) || current == PetSwitcher::ADULT) {
      ClearFlags();
      return;
    }
    SwitchTo(PetSwitcher::ADULT);
  }
}

void BirdEquipmentTransform::SwitchTo(PetSwitcher::BirdType type) {
  PetSwitcher* switcher = PetSwitcher::instance.Get();
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  BirdEquipmentManager* manager = BirdEquipmentManager::Of(bird);
  if (switcher == nullptr || bird == nullptr || manager == nullptr) {
    engine::Debug::LogError(
        "BirdEquipmentTransform: no pet switcher, current bird or its equipment manager; the bird "
        "keeps its form",
        this);
    ClearFlags();
    return;
  }
  ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, kSwitchExpense);
  transforming = true;
  // The cache has to be filled before the clearing, otherwise there would be nothing left to
  // restore.
  manager->InitEquipmentCache();
  manager->ClearEquipment();
  engine::Transform* perch = bird->LandedAt();
  FlyToTarget* landing = perch != nullptr ? perch->GetComponent<FlyToTarget>() : nullptr;
  switcher->SwitchBirdType(type, bird->transform(), landing, true, true);
  // The current bird is read again because the switch can replace it; the items belong on the new
  // one.
  if (BirdEquipmentManager* next = BirdEquipmentManager::Of(FlyingPetBrain::pet.Get())) {
    next->RestoreEquipmentCache();
  } else {
    BirdEquipmentManager::ClearEquipmentCache();
  }
  transforming = false;
  ClearFlags();
}

}  // namespace game
