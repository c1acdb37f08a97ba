#pragma once
// A contact between two colliders as one side sees it: the other collider, rigid body and
// object, the contact points, the relative velocity and the impulse of the step.

#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  // Points away from the other collider, towards this one.
  Vector3 normal;
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

class Collision {
 public:
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, or null
  // This side's velocity minus the other side's, as they came into the step.
  Vector3 relativeVelocity;
  // The total impulse the solver applied to resolve the contact in this step.
  Vector3 impulse;
  std::vector<ContactPoint> contacts;

  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint GetContact(int index) const { return contacts.at(index); }
};

}  // namespace engine
