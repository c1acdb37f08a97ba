/*
 * Looks up the active bird's head gear at the moment of the call and starts a 3 s timer on its
 * fire effect. A missing manager, head gear or effect ends the call with no timer started.
 */
#include "game/bird/companion/equipment/trigger_bird_breathe_fire.h"

#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/timers/timer_manager.h"
#include "game/presentation/effects/trigger_bird_fire_effect.h"

namespace game {

void TriggerBirdBreatheFire::Execute() {
  const BirdEquipmentManager* manager = BirdEquipmentManager::Of(FlyingPetBrain::pet.Get());
  const BirdEquipment* head = manager != nullptr ? manager->GetEquipment(BirdEquipment::HEAD) : nullptr;
  auto* effect = head != nullptr ? head->GetComponentInChildren<TriggerBirdFireEffect>() : nullptr;
  if (effect == nullptr) return;
  TimerManager::AddTimer(kBreatheDelay, TimerManager::Callback(effect, &TriggerBirdFireEffect::TriggerNow), effect);
}

}  // namespace game
