/*
 * Awards the configured trophy and runs the wiring once the active bird's equipment manager
 * reports every required piece; no result is remembered, so each later call that passes runs the
 * wiring again.
 */
#include "game/bird/companion/equipment/award_trophy_on_bird_equip_checker.h"

#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void AwardTrophyOnBirdEquipChecker::CheckTrophy() {
  const BirdEquipmentManager* manager = BirdEquipmentManager::Of(FlyingPetBrain::pet.Get());
  if (manager == nullptr || !manager->HasAllEquipment(requiredEquips)) return;
  if (trophy != TrophyManager::INVALID) TrophyManager::AwardTrophy(trophy);
  if (auto* exec = dynamic_cast<IExec*>(OnTrophyAward.Get())) exec->Execute();
}

}  // namespace game
