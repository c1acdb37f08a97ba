/*
 * Carries out a drop and the grace period after it. DropObject frees the body, turns off
 * collisions between the listed colliders and the holder, sets a deadline and enables the
 * component; Update then waits for the deadline, disables the component and turns the collisions
 * back on. The holder is kept in between so that the same pairs are restored.
 */
#include "game/bird/companion/interactables/bird_droppable_object.h"

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/companion/interactables/i_drop_notify.h"
#include "game/bird/flight/brain/i_hand_pickup.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

void BirdDroppableObject::Describe(engine::TypeBuilder<BirdDroppableObject>& t) {
  t.Field("targetType", &BirdDroppableObject::targetType);
  t.Field("body", &BirdDroppableObject::body);
  t.Field("ignoreCollidersDuringRelease", &BirdDroppableObject::ignoreCollidersDuringRelease);
  t.Field("minDropHeight", &BirdDroppableObject::minDropHeight);
  t.Field("OnDropExec", &BirdDroppableObject::OnDropExec);
  t.Field("OnDropNotify", &BirdDroppableObject::OnDropNotify);
}

void BirdDroppableObject::DropObject(engine::Collider* holder, const engine::Vector3& initialVelocity) {
  if (engine::Rigidbody* rb = body.Get()) {
    // Made dynamic first, since a kinematic body is not driven by its velocity.
    rb->SetIsKinematic(false);
    rb->SetVelocity(initialVelocity);
    rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
  }
  for (const engine::Ref<engine::Collider>& c : ignoreCollidersDuringRelease) {
    if (engine::Collider* own = c.Get(); own != nullptr && holder != nullptr)
      engine::Physics::IgnoreCollision(own, holder);
  }
  lastHolder = holder;
  // Dropped at level time 10, it ignores the holder until 10.5.
  finishTime = engine::Time::timeSinceLevelLoad() + kReleaseWindow;
  // Awake left the component disabled, so this is what starts Update.
  SetEnabled(true);
  if (IHandPickup* pickup = GetComponent<IHandPickup>()) {
    // Falling, it is easier to catch.
    pickup->AllowCatch();
    pickup->ScaleUpCollider(3.0f);
  }
  // An unset reference, or an object of another kind, makes the cast null and is passed over.
  if (auto* exec = dynamic_cast<IExec*>(OnDropExec.Get())) exec->Execute();
  if (auto* notify = dynamic_cast<IDropNotify*>(OnDropNotify.Get())) notify->OnDrop();
}

void BirdDroppableObject::Update() {
  // At exactly the deadline the window is still open; it closes on the first frame past it.
  if (engine::Time::timeSinceLevelLoad() <= finishTime) return;
  // Comes before the holder check, so the component also stops when the holder has been destroyed
  // meanwhile.
  SetEnabled(false);
  engine::Collider* holder = lastHolder.Get();
  if (holder == nullptr) return;
  for (const engine::Ref<engine::Collider>& c : ignoreCollidersDuringRelease) {
    if (engine::Collider* own = c.Get()) engine::Physics::IgnoreCollision(own, holder, false);
  }
}

}  // namespace game
