#pragma once
// PetSwitchHelper: scene wiring that switches the bird at a given place. Executed, it switches
// to its default bird; the scene may also call the switches by name. The start of a new game
// uses SwitchPetToBabyIfNeverLoaded: the hatchling only when no switch or load has happened
// since the switcher woke, and with the hatchling the main-menu post moves to its place.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/bird/companion/equipment/pet_switcher_types.h"
#include "game/core/scene_wiring/i_exec.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class FlyToTarget;

class PetSwitchHelper : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(PetSwitchHelper, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PetSwitchHelper>& t);

  // The hatchling when `defaultSwitchIsBaby`, else the grown bird.
  void Execute() override;
  void SwitchPetToBaby();
  void SwitchPetToAdult();
  void SwitchPetToBabyIfNeverLoaded();

  engine::Ref<engine::Transform> position;
  engine::Ref<FlyToTarget> landTarget;
  engine::Ref<engine::Transform> mainMenuPost;
  engine::Ref<engine::Transform> babyPostPosition;
  bool defaultSwitchIsBaby = false;

 private:
  void SwitchTo(PetSwitcherTypes::BirdType type);
};

}  // namespace game
