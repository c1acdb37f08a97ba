/*
 * Makes the bird turn on its perch and then fires an animation trigger once. The component's
 * enabled flag is the whole state: StartTurn sets it, Update polls the angle while it is set, and
 * firing, take-off or a lost perch clears it.
 */
#include "game/bird/companion/interactables/landed_interaction_animate.h"

#include "engine/anim/animator.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_perch.h"

namespace game {

namespace {
// The bird counts as facing the default direction below this signed angle (degrees).
constexpr float kFacingAngle = 1.0f;
}  // namespace

void LandedInteractionAnimate::Describe(engine::TypeBuilder<LandedInteractionAnimate>& t) {
  t.Field("animTrigger", &LandedInteractionAnimate::animTrigger);
  t.Field("duration", &LandedInteractionAnimate::duration);
  t.Field("ignoreLanding", &LandedInteractionAnimate::ignoreLanding);
}

void LandedInteractionAnimate::OnPetLanded(LandedInteractionMessenger* /*lim*/) {
  if (!ignoreLanding) StartTurn();
}

void LandedInteractionAnimate::OnPetTakeoff(LandedInteractionMessenger* /*lim*/) { SetEnabled(false); }

void LandedInteractionAnimate::DoAnimation() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  // Ignored unless the bird sits on this very transform, so a call from elsewhere cannot turn it
  // on another perch.
  if (bird != nullptr && bird->LandedAt() == transform()) StartTurn();
}

void LandedInteractionAnimate::StartTurn() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (IPerch* perch = bird != nullptr ? bird->Perch() : nullptr) perch->ForceQuickTurnToDefault();
  SetEnabled(true);
}

void LandedInteractionAnimate::Update() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  IPerch* perch = bird != nullptr ? bird->Perch() : nullptr;
  if (perch == nullptr) {
    SetEnabled(false);
    return;
  }
  // An angle of 30 waits for another frame, and so does exactly 1; 0.5 goes on.
  if (perch->CalculateDefaultAngle() >= kFacingAngle) return;
  // Switched off before the trigger is set, so one landing plays it once. The bird needs no null
  // check below, since a perch was found through it.
  SetEnabled(false);
  if (engine::Animator* anim = bird->Anim()) anim->SetTrigger(animTrigger);
  if (duration > 0.0f) perch->BlockFixedTurn(duration);
}

}  // namespace game
