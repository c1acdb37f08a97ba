#pragma once
// A rigid body: moves its game object by the solver (or, when kinematic, by MovePosition and
// MoveRotation or its transform). Its solid colliders, on its object and on children without
// a body of their own, form one compound shape; its trigger colliders ride along.
//
// The body's origin is its transform's position, and its centre of mass stays there.
// Forces, impulses and velocity changes act at once on the velocity the next step uses.

#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

class btRigidBody;
class btCompoundShape;
class btCollisionObject;

namespace engine {

class Collider;

class Rigidbody : public Component {
  AERIE_COMPONENT(Rigidbody, Component)

 public:
  static void Describe(TypeBuilder<Rigidbody>& t);

  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  // Interpolate: between steps the transform shows the pose between the last two steps' poses
  // (one step behind, smooth); Extrapolate: the last pose carried on by the velocity. The
  // body itself, and the transform during the physics stage, keep the simulated pose.
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode m);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
  void SetFreezeRotation(bool f);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  // The centre of mass in world space.
  Vector3 worldCenterOfMass() const { return position(); }

  // Kinematic bodies travel to the pose during the next step (pushing what they meet);
  // other bodies are placed there at the start of the next step.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition`, full at the centre and falling off linearly to
  // nothing at `explosionRadius` (a radius of 0 means full strength at any distance; beyond
  // the radius nothing happens). The direction is taken from a point `upwardsModifier` below
  // the explosion, which lifts bodies; the falloff uses the true explosion point.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Internal.
  bool inWorld() const { return inWorld_; }
  btCollisionObject* collisionObject() const;
  const std::vector<Collider*>& solidColliders() const { return colliders_; }
  void AttachCollider(Collider* c);
  // Follows a collider that moved relative to the body; true when it had.
  bool UpdateChildPose(Collider* c);
  void DetachCollider(Collider* c);
  void MaterialsChanged();
  void GravityChanged();
  void SyncFromTransform();
  void PreStep(float dt);
  void PostStep(float dt);
  // Places the transform between steps; `ahead` is the scaled time since the last step.
  void Interpolate(float ahead, float step);
  Vector3 velocityBeforeStep() const { return velocityBeforeStep_; }
  void DetachFromWorld();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Enter();
  void Leave();
  void RebuildBody();
  void ApplyMassProperties();
  void ApplyFlags();
  bool CheckFinite(Vector3 v, const char* what) const;
  static Vector3 Factor(RigidbodyConstraints c, bool rotation);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

  bool inWorld_ = false;
  bool bodyInWorld_ = false;
  bool directShape_ = false;  // the single collider's shape is the body's shape
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  PhysicsObject proxy_;
  std::vector<Collider*> colliders_;
  Vector3 lastPosition_;
  Quaternion lastRotation_;
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
  Vector3 velocityBeforeStep_;
  Vector3 previousPosition_;  // the simulated pose before the last step
  Quaternion previousRotation_;
  bool stepped_ = false;
  // Values kept while the body is out of the world.
  Vector3 velocity_, angularVelocity_;
};

}  // namespace engine
