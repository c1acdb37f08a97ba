/*
 * Lends the bird a list of buffs between landing and take-off. The activeBuffs flag pairs the two
 * calls, so a repeated landing does not stack buffs and a take-off without a landing removes none.
 */
#include "game/bird/companion/interactables/landed_interaction_buff.h"

#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/damage/buffable_local_timers.h"

namespace game {

namespace {
BuffableLocalTimers* BirdBuffs() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  return bird != nullptr ? bird->buffable.Get() : nullptr;
}
}  // namespace

void LandedInteractionBuff::Describe(engine::TypeBuilder<LandedInteractionBuff>& t) {
  t.Field("buffs", &LandedInteractionBuff::buffs);
}

void LandedInteractionBuff::OnPetLanded(LandedInteractionMessenger* /*lim*/) {
  if (activeBuffs) return;
  BuffableLocalTimers* buffable = BirdBuffs();
  // The flag stays false here, so a later landing tries again.
  if (buffable == nullptr) return;
  for (const CompleteBuffDefinition& buff : buffs) buffable->AddBuff(buff.category, buff.definition);
  activeBuffs = true;
}

void LandedInteractionBuff::OnPetTakeoff(LandedInteractionMessenger* /*lim*/) {
  if (!activeBuffs) return;
  // Cleared before the lookup, so the next landing adds the buffs anew even if the bird is gone
  // now. Removal walks the same list, which must therefore not change while the buffs are on.
  activeBuffs = false;
  BuffableLocalTimers* buffable = BirdBuffs();
  if (buffable == nullptr) return;
  for (const CompleteBuffDefinition& buff : buffs) buffable->RemoveBuff(buff.category, buff.definition);
}

}  // namespace game
