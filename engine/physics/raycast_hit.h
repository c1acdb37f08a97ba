#pragma once
// What a ray or shape cast found: the point, the surface normal, how far along the cast,
// and the collider (with its rigid body and transform). A hit may be kept across frames: its
// collider reads as none once destroyed.

#include "engine/math/vector3.h"
#include "engine/object/object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Ref<Collider> colliderRef;
  int triangleIndex = -1;

  Collider* collider() const;
  // The rigid body the collider belongs to, or null.
  Rigidbody* rigidbody() const;
  // The rigid body's transform when there is one, else the collider's.
  Transform* transform() const;
};

}  // namespace engine
