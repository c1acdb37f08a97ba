/*
 * Registers the authored fields of a peck target under their names and, when the target is
 * destroyed, takes it out of the brain's shared interests.
 */
#include "game/bird/companion/interactables/peck_target.h"

namespace game {

void PeckTarget::Describe(engine::TypeBuilder<PeckTarget>& t) {
  t.Field("peckRange", &PeckTarget::peckRange);
  t.Field("animTrigger", &PeckTarget::animTrigger);
  t.Field("peckTime", &PeckTarget::peckTime);
  t.Field("gamepadGiveToBirdTrigger", &PeckTarget::gamepadGiveToBirdTrigger);
  t.Field("GamepadGiveToBirdTime", &PeckTarget::GamepadGiveToBirdTime);
}

void PeckTarget::OnDestroy() { FlyingPetBrain::RemoveInterestObject(this); }

}  // namespace game
