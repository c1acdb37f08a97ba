#pragma once
// AwardTrophyOnBirdEquipChecker: scene wiring that awards a trophy, and runs its own wiring,
// when the active bird wears every one of the listed gear templates.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/story/trophies/trophy_manager.h"

namespace game {

class AwardTrophyOnBirdEquipChecker : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(AwardTrophyOnBirdEquipChecker, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<AwardTrophyOnBirdEquipChecker>& t) {
    t.Field("requiredEquips", &AwardTrophyOnBirdEquipChecker::requiredEquips);
    t.Field("trophy", &AwardTrophyOnBirdEquipChecker::trophy);
    t.Field("OnTrophyAward", &AwardTrophyOnBirdEquipChecker::OnTrophyAward);
    t.Method("CheckTrophy", &AwardTrophyOnBirdEquipChecker::CheckTrophy);
  }

  void Execute() override { CheckTrophy(); }
  void CheckTrophy();

  // Gear templates (matched through their pool templates).
  std::vector<engine::Ref<BirdEquipment>> requiredEquips;
  TrophyManager::TrophyValues trophy = TrophyManager::INVALID;
  // An IExec run when the bird wears them all.
  engine::Ref<engine::Object> OnTrophyAward;
};

}  // namespace game
