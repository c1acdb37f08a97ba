#pragma once
// BirdDroppableObject: a thing the bird carries and can drop so that it falls onto a target,
// with the kinds of target it is dropped on and the least height it is dropped from. Dropped,
// it falls with the bird's velocity; for a short release window it does not collide with the
// bird that let it go, so that it does not strike the bird on its way down.

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/object.h"
#include "engine/object/type_info.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class BirdDroppableObject : public engine::Behaviour {
  AERIE_COMPONENT(BirdDroppableObject, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdDroppableObject>& t);

  // Stored as plain integers and compared by a bitwise AND. The values are not powers of two:
  // GROUND (3) shares bits with both enemy kinds, and that overlap is how content uses them.
  enum DropTargetType : int32_t { NONE = 0, ENEMYMECHANICAL = 1, ENEMYORGANIC = 2, GROUND = 3, PLAYER = 4 };

  // Level seconds after a drop during which the object ignores the bird that dropped it.
  static constexpr float kReleaseWindow = 0.5f;

  // Whether an object of type `object` is dropped on a target accepting `target`.
  static bool DropsOn(DropTargetType object, DropTargetType target) {
    return (static_cast<int32_t>(object) & static_cast<int32_t>(target)) != 0;
  }

  DropTargetType TargetType() const { return targetType; }
  float MinDropHeight() const { return minDropHeight; }

  // The bird lets go of it: it falls with `initialVelocity`, ignoring `holder` during the
  // release window; a hand may catch it; its drop wiring and listener are told.
  void DropObject(engine::Collider* holder, const engine::Vector3& initialVelocity);

  DropTargetType targetType = NONE;
  engine::Ref<engine::Rigidbody> body;
  // The colliders that ignore the bird during the release window.
  std::vector<engine::Ref<engine::Collider>> ignoreCollidersDuringRelease;
  // The least height above the target from which the bird drops it.
  float minDropHeight = 0.0f;
  // Level time at which the release window ends.
  float finishTime = 0.0f;
  // The bird's collider that dropped it last.
  engine::Ref<engine::Collider> lastHolder;
  // Run when it is dropped: an IExec, and an IDropNotify.
  engine::Ref<engine::Object> OnDropExec;
  engine::Ref<engine::Object> OnDropNotify;

 protected:
  void Awake() override { SetEnabled(false); }
  // Ends the release window once it has run out.
  void Update() override;
};

}  // namespace game
