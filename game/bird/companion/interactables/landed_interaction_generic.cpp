/*
 * Exposes the two scene events by name, so that a scene can set their targets.
 */
#include "game/bird/companion/interactables/landed_interaction_generic.h"

namespace game {

void LandedInteractionGeneric::Describe(engine::TypeBuilder<LandedInteractionGeneric>& t) {
  t.Field("OnLanded", &LandedInteractionGeneric::OnLanded);
  t.Field("OnTakeoff", &LandedInteractionGeneric::OnTakeoff);
}

}  // namespace game
