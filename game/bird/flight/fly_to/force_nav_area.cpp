#include "game/bird/flight/fly_to/force_nav_area.h"

#include "engine/object/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/fly_to/fly_to.h"

namespace game {
namespace {

// The path follower of the object a collider belongs to, or of the body it rides on.
FlyTo* FollowerOf(engine::Collider* other) {
  if (other == nullptr) return nullptr;
  if (FlyTo* f = other->gameObject()->GetComponent<FlyTo>()) return f;
  engine::Rigidbody* rb = other->attachedRigidbody();
  return rb == nullptr ? nullptr : rb->gameObject()->GetComponent<FlyTo>();
}

}  // namespace

void ForceNavArea::Awake() { coll = GetComponent<engine::Collider>(); }

void ForceNavArea::OnTriggerEnter(engine::Collider* other) {
  if (FlyTo* f = FollowerOf(other)) f->EnteredForceNavArea(this);
}

void ForceNavArea::OnTriggerExit(engine::Collider* other) {
  if (FlyTo* f = FollowerOf(other)) f->LeftForceNavArea(this);
}

}  // namespace game
