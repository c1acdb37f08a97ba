/*
 * Picks the nearest of several targets at the moment the activity is done and sends the active
 * bird there. The choice is not stored, so the same activity can lead to different perches as the
 * view moves.
 */
#include "game/bird/flight/brain/bored_bird_activity_multi_fly_to.h"

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

void BoredBirdActivityMultiFlyTo::Describe(engine::TypeBuilder<BoredBirdActivityMultiFlyTo>& t) {
  t.Field("targets", &BoredBirdActivityMultiFlyTo::targets);
  t.Field("silent", &BoredBirdActivityMultiFlyTo::silent);
}

FlyToTarget* BoredBirdActivityMultiFlyTo::NearestTarget(const engine::Vector3& from) const {
  FlyToTarget* nearest = nullptr;
  float nearestSqr = 0.0f;
  for (const engine::Ref<FlyToTarget>& ref : targets) {
    FlyToTarget* candidate = ref.Get();
    if (candidate == nullptr) continue;
    const float sqr = (candidate->transform()->position() - from).sqrMagnitude();
    // The null test lets the first live target in; against the starting 0 no squared distance
    // could be smaller. Squared distances order the same way as distances, so no root is needed.
    if (nearest == nullptr || sqr < nearestSqr) {
      nearest = candidate;
      nearestSqr = sqr;
    }
  }
  return nearest;
}

void BoredBirdActivityMultiFlyTo::DoActivity() {
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  const engine::Camera* view = engine::Camera::main();
  // The main camera is looked up on each call, so a change of camera takes effect with the next
  // activity.
  const engine::Vector3 from = view != nullptr ? view->transform()->position() : bird->transform()->position();
  FlyToTarget* to = NearestTarget(from);
  if (to == nullptr) {
    engine::Debug::LogErrorFormat("BoredBirdActivityMultiFlyTo {}: no target to fly to", name());
    return;
  }
  bird->RequestFlyToTarget(to, silent);
}

}  // namespace game
