#pragma once
// The base of every collider: a shape placed by its object's transform (plus `center`),
// solid or a trigger, with a physic material. A collider under a Rigidbody (on the same
// object or a parent) moves with that body; any other collider is static and follows its
// transform whenever the transform moves.

#include <memory>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Rigidbody;
class Collision;

// An axis-aligned box in world space.
struct PhysicsBounds {
  Vector3 center;
  Vector3 extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
};

// Which message a trigger or collision contact sends.
enum class TriggerMessage { Enter, Stay, Exit };
using CollisionMessage = TriggerMessage;

class Collider : public Behaviour {
  AERIE_COMPONENT(Collider, Behaviour)

 public:
  static void Describe(TypeBuilder<Collider>& t);

  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);

  const PhysicMaterialPtr& sharedMaterial() const { return material_; }
  void SetSharedMaterial(PhysicMaterialPtr m);
  const PhysicMaterialPtr& material() const { return material_; }

  // The rigid body this collider moves with (on this object or a parent), or null.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape; empty (zero extents at the position) while the
  // collider is not in the world.
  PhysicsBounds bounds() const;
  // The point of the shape nearest to `position` (the position itself when inside). Box,
  // sphere and capsule colliders and convex meshes answer exactly; other shapes answer the
  // nearest point of their bounds.
  Vector3 ClosestPoint(Vector3 position) const;
  // A ray against this collider only.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const;

  // The layer of this collider's object.
  int layer() const;

  // Internal: the Bullet side of the collider.
  btCollisionShape* shape() const { return shape_.get(); }
  btCollisionObject* collisionObject() const { return object_.get(); }
  bool inWorld() const { return inWorld_; }
  // The pose of the shape in world space (transform plus center), and the transform's scale.
  void ShapePose(Vector3& position, Quaternion& rotation) const;
  Vector3 WorldScale() const;
  // Re-reads the transform (and layer); true when something changed.
  bool SyncFromTransform();
  virtual bool IsController() const { return false; }
  // Leaves the world without reporting anything (the world itself is going away).
  void DetachFromWorld();
  // Delivers a contact message to the components of this collider's object and, when the
  // collider rides on a body of another object, to that object's components.
  void SendTrigger(TriggerMessage m, Collider* other);
  void SendCollision(CollisionMessage m, const Collision& c);
  // Takes the collider out of the world and puts it back (its body, kind or shape changed).
  void Rebuild();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The shape at the given scale; null (with a logged error) when the shape is degenerate.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const = 0;
  virtual Vector3 ShapeCenter() const { return center_; }
  // Exact closest point in the shape's local frame; false when the shape has no exact answer.
  virtual bool LocalClosestPoint(Vector3 local, Vector3& out) const { return false; }
  // Rebuilds the shape after a size field changed.
  void ShapeChanged();

  Vector3 center_;
  bool isTrigger_ = false;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  void Enter();
  void Leave();
  bool ShouldBeInWorld() const;

  bool inWorld_ = false;
  PhysicMaterialPtr material_;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // when not a child of a body's compound
  PhysicsObject proxy_;
  Rigidbody* attached_ = nullptr;  // the body this collider moves with, if any
  Rigidbody* body_ = nullptr;      // when a child of that body's compound (solid colliders)
  int childIndex_ = -1;
  Vector3 scale_{1, 1, 1};
  Vector3 lastPosition_;
  Quaternion lastRotation_;
  int layer_ = 0;
};

}  // namespace engine
