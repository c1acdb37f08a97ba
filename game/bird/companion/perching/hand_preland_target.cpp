/*
 * Holds a fly target in front of the camera while the bird is following it, swung towards the bird
 * by at most `maxAngle`. Awake caches the FlyToTarget on the same object and Update compares it
 * with the follower's target; when they differ, the object stays where it was.
 */
#include "game/bird/companion/perching/hand_preland_target.h"

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"

namespace game {

void HandPrelandTarget::Describe(engine::TypeBuilder<HandPrelandTarget>& t) {
  t.Field("distance", &HandPrelandTarget::distance);
  t.Field("maxAngle", &HandPrelandTarget::maxAngle);
}

void HandPrelandTarget::Awake() { thisTarget = GetComponent<FlyToTarget>(); }

void HandPrelandTarget::Update() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  const FlyBehaviourBase* follower = bird != nullptr ? bird->flyTo.Get() : nullptr;
  const FlyToTarget* own = thisTarget.Get();
  if (follower == nullptr || own == nullptr || follower->FollowTarget() != own) return;
  const engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  const engine::Transform* view = cam->transform();
  engine::Vector3 f = view->forward();
  f.y = 0.0f;
  engine::Vector3 b = bird->transform()->position() - view->position();
  b.y = 0.0f;
  // Looking straight up or down leaves no horizontal heading to normalise.
  if (f.sqrMagnitude() == 0.0f) return;
  f = f.normalized();
  // With `maxAngle` 30, a bird 90 degrees to the side turns the direction by 30, and one 10
  // degrees off is faced exactly. A bird straight above or below gives no heading, so the view's
  // is used.
  const engine::Vector3 d = b.sqrMagnitude() > 0.0f ? engine::Vector3::RotateTowards(
                                                          f, b.normalized(), maxAngle * engine::Mathf::Deg2Rad, 0.0f)
                                                    : f;
  transform()->SetPosition(view->position() + d * distance);
}

}  // namespace game
