/*
 * Passes scene calls on to the shared PetSwitcher, adding the place and perch wired on this
 * object. The plain switches meet in SwitchTo, while the new-game call first asks the switcher
 * whether a switch or load has already happened. Without a switcher, calls log an error and change
 * nothing.
 */
#include "game/bird/companion/equipment/pet_switch_helper.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "game/bird/companion/equipment/pet_switcher.h"
#include "game/bird/flight/brain/fly_to_target.h"

namespace game {

void PetSwitchHelper::Describe(engine::TypeBuilder<PetSwitchHelper>& t) {
  t.Field("position", &PetSwitchHelper::position);
  t.Field("landTarget", &PetSwitchHelper::landTarget);
  t.Field("mainMenuPost", &PetSwitchHelper::mainMenuPost);
  t.Field("babyPostPosition", &PetSwitchHelper::babyPostPosition);
  t.Field("defaultSwitchIsBaby", &PetSwitchHelper::defaultSwitchIsBaby);
  t.Method("Execute", &PetSwitchHelper::Execute);
  t.Method("SwitchPetToBaby", &PetSwitchHelper::SwitchPetToBaby);
  t.Method("SwitchPetToAdult", &PetSwitchHelper::SwitchPetToAdult);
  t.Method("SwitchPetToBabyIfNeverLoaded", &PetSwitchHelper::SwitchPetToBabyIfNeverLoaded);
}

void PetSwitchHelper::Execute() {
  if (defaultSwitchIsBaby) {
    SwitchPetToBaby();
  } else {
    SwitchPetToAdult();
  }
}

void PetSwitchHelper::SwitchPetToBaby() { SwitchTo(PetSwitcher::BABY); }

void PetSwitchHelper::SwitchPetToAdult() { SwitchTo(PetSwitcher::ADULT); }

void PetSwitchHelper::SwitchTo(PetSwitcherTypes::BirdType type) {
  PetSwitcher* switcher = PetSwitcher::instance.Get();
  if (switcher == nullptr) {
    engine::Debug::LogError(fmt::format("PetSwitchHelper '{}': no pet switcher to switch the bird with", name()), this);
    return;
  }
  // Only reported: the switch goes ahead with a null position.
  if (!position) {
    engine::Debug::LogError(fmt::format("PetSwitchHelper '{}': no position; the bird stays where it is", name()), this);
  }
  // The two false arguments mean no puff or sound for the outgoing bird, and no rotation carried
  // over from it.
  switcher->SwitchBirdType(type, position.Get(), landTarget.Get(), false, false);
}

void PetSwitchHelper::SwitchPetToBabyIfNeverLoaded() {
  PetSwitcher* switcher = PetSwitcher::instance.Get();
  if (switcher == nullptr) {
    engine::Debug::LogError(fmt::format("PetSwitchHelper '{}': no pet switcher to switch the bird with", name()), this);
    return;
  }
  if (!switcher->SwitchedOrLoaded()) SwitchPetToBaby();
  // Asks which bird is really active, not whether this call switched. A loaded hatchling therefore
  // moves the post too, while a loaded grown bird, or a hatchling missing from the switcher's
  // birds, leaves it alone.
  if (switcher->CurrentBirdType() != PetSwitcher::BABY) return;
  engine::Transform* post = mainMenuPost.Get();
  const engine::Transform* place = babyPostPosition.Get();
  if (post != nullptr && place != nullptr) post->SetPositionAndRotation(place->position(), place->rotation());
}

}  // namespace game
