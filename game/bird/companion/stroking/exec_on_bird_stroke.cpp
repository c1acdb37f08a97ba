/*
 * Sums the stroke time of the bird in FlyingPetBrain::pet frame by frame and calls Execute while
 * the stroke lasts or when it ends, with wasStroking making each ending count once.
 */
#include "game/bird/companion/stroking/exec_on_bird_stroke.h"

#include "engine/loop/time.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void ExecOnBirdStroke::Describe(engine::TypeBuilder<ExecOnBirdStroke>& t) {
  t.Field("minStrokeDuration", &ExecOnBirdStroke::minStrokeDuration);
  t.Field("maxStrokeDuration", &ExecOnBirdStroke::maxStrokeDuration);
}

void ExecOnBirdStroke::Update() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  const StrokePet* stroke = bird != nullptr ? bird->strokePet.Get() : nullptr;
  if (stroke != nullptr && stroke->stroking() && !stroke->strokeFeeding()) {
    strokeTimeAccum += engine::Time::deltaTime();
    if (strokeTimeAccum > maxStrokeDuration) {
      Execute();
      strokeTimeAccum = -1.0f;
    }
    wasStroking = true;
  } else if (wasStroking) {
    // The time is kept when the stroke was too short: it counts on in the next one.
    if (strokeTimeAccum > minStrokeDuration) {
      Execute();
      strokeTimeAccum = -1.0f;
    }
    wasStroking = false;
  }
}

}  // namespace game
