/*
 * Keeps a Bullet rigid body in step with a game object's transform and with the colliders that
 * ride on it. Enter builds the body and DetachFromWorld takes it down; in between, each attached
 * collider is a child of one compound shape, which RebuildBody refills whenever the set changes.
 * Around a simulation step PreStep applies pending moves and damping, PostStep copies the result
 * to the transform, and Interpolate may then show a pose between steps. The last pose read from
 * the transform is shared by all of these: a transform that differs from it was moved from
 * outside, and SyncFromTransform makes the body follow. Without a body, settings and velocities
 * are kept in the fields until Enter uses them.
 */
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"

namespace engine {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_);
  t.Field("drag", &Rigidbody::drag_);
  t.Field("angularDrag", &Rigidbody::angularDrag_);
  t.Field("useGravity", &Rigidbody::useGravity_);
  t.Field("isKinematic", &Rigidbody::isKinematic_);
  t.Field("interpolation", &Rigidbody::interpolation_);
  t.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode_);
  t.Field("constraints", &Rigidbody::constraints_);
}

Rigidbody::Rigidbody() = default;

// Goes straight to DetachFromWorld, so unlike Leave it does not rebuild the riders as static
// colliders.
Rigidbody::~Rigidbody() {
  if (inWorld_) DetachFromWorld();
}

// On false the caller must drop the value: a NaN or infinity inside the simulation would spread to
// whatever the body touches.
bool Rigidbody::CheckFinite(Vector3 v, const char* what) const {
  if (IsFinite(v)) return true;
  Debug::LogErrorFormat("Rigidbody on '{}': {} ({}, {}, {}) is not finite; refused", name(), what, v.x, v.y, v.z);
  return false;
}

void Rigidbody::OnEnable() { Enter(); }
void Rigidbody::OnDisable() { Leave(); }
// Leave does nothing once the body is out, so a disable followed by a destroy is fine.
void Rigidbody::OnDestroy() { Leave(); }

btCollisionObject* Rigidbody::collisionObject() const { return body_.get(); }

// Gives 0 for a frozen axis and 1 for a free one. Position axes use bits 2, 4 and 8, rotation axes
// 16, 32 and 64. Constraints of 34 (2 + 32) give (0, 1, 1) for movement and (1, 0, 1) for
// rotation.
Vector3 Rigidbody::Factor(RigidbodyConstraints c, bool rotation) {
  int base = rotation ? 16 : 2;
  auto axis = [&](int i) { return (static_cast<int>(c) & (base << i)) ? 0.0f : 1.0f; };
  return {axis(0), axis(1), axis(2)};
}

// Builds the body with an empty compound and inserts it before the colliders are rebuilt, because
// attaching one needs both the body and the compound. A collider below a nested Rigidbody belongs
// to that one and is passed over, as are controllers.
void Rigidbody::Enter() {
  if (inWorld_ || !gameObject()) return;
  PhysicsWorld& w = PhysicsWorld::Instance();
  compound_ = std::make_unique<btCompoundShape>(false);
  Transform* t = transform();
  lastPosition_ = t->position();
  lastRotation_ = t->rotation();
  // There is no motion state: poses travel between body and transform only through this class. The
  // inertia is a placeholder until ApplyMassProperties runs below.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(1, 1, 1));
  body_ = std::make_unique<btRigidBody>(info);
  body_->setWorldTransform(ToBt(lastPosition_, lastRotation_));
  body_->setInterpolationWorldTransform(body_->getWorldTransform());
  body_->setUserPointer(&proxy_);
  body_->setSleepingThresholds(0.1f, 0.1f);
  proxy_.kind = PhysicsObject::Kind::Body;
  proxy_.body = this;
  proxy_.collider = nullptr;
  // Velocities set while there was no body, or saved by the last detach, take effect here.
  body_->setLinearVelocity(ToBt(velocity_));
  body_->setAngularVelocity(ToBt(angularVelocity_));
  inWorld_ = true;
  w.AddBody(this);
  ApplyFlags();
  ApplyMassProperties();
  w.AddObject(body_.get(), true);
  bodyInWorld_ = true;
  // Colliders already in the world that belong to this body now move with it.
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(false))
    if (c->inWorld() && !c->IsController() && c->gameObject()->GetComponentInParent<Rigidbody>() == this) c->Rebuild();
}

void Rigidbody::Leave() {
  if (!inWorld_) return;
  // The riders are gathered first, because DetachFromWorld cuts the links by which they are found.
  std::vector<Collider*> riders;
  for (Collider* c : PhysicsWorld::Instance().colliders())
    if (c->attachedRigidbody() == this) riders.push_back(c);
  DetachFromWorld();
  // What rode on the body stays where it is, as static colliders.
  for (Collider* c : riders) c->Rebuild();
}

// Takes the body out and frees it, leaving the riders without one. Safe to call twice, as the
// second call returns at once.
void Rigidbody::DetachFromWorld() {
  if (!inWorld_) return;
  PhysicsWorld& w = PhysicsWorld::Instance();
  // Jobs may still be casting against this body, so they must finish before it is removed.
  w.CompletePendingQueries();
  // Saved before the body goes, so that velocity() still answers and Enter can restore the motion.
  velocity_ = FromBt(body_->getLinearVelocity());
  angularVelocity_ = FromBt(body_->getAngularVelocity());
  if (bodyInWorld_) w.RemoveObject(body_.get(), true);
  bodyInWorld_ = false;
  // Cleared before the colliders detach: DetachCollider then only erases its entry and does not
  // rebuild a body that is about to be freed.
  inWorld_ = false;
  w.RemoveBody(this);
  // Walks a copy, since detaching a collider may erase it from the list.
  for (Collider* c : std::vector<Collider*>(colliders_)) c->DetachFromWorld();
  colliders_.clear();
  // The shape goes with the colliders: a body that enters again starts from its compound.
  directShape_ = false;
  // Triggers riding on the body no longer have one.
  for (Collider* c : w.colliders())
    if (c->attached_ == this) c->attached_ = nullptr;
  // The body points at the shape, so it is freed first.
  body_.reset();
  compound_.reset();
}

// Needs a live body, as RebuildBody uses it unchecked. A collider that is already attached is
// ignored. Sorting by instance ID makes the order independent of who attached first, which matters
// because the first collider supplies the surface material.
void Rigidbody::AttachCollider(Collider* c) {
  PhysicsWorld::Instance().CompletePendingQueries();
  if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
  colliders_.push_back(c);
  std::sort(colliders_.begin(), colliders_.end(),
            [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  RebuildBody();
}

// Moves one child shape after its collider moved relative to the body, and returns whether
// anything changed. It is the cheap path beside RebuildBody: the child keeps its index and the
// body stays in the world.
bool Rigidbody::UpdateChildPose(Collider* c) {
  if (!body_ || c->childIndex_ < 0 || c->childIndex_ >= compound_->getNumChildShapes()) return false;
  Transform* t = transform();
  Vector3 p;
  Quaternion q;
  c->ShapePose(p, q);
  // The collider's pose as seen from the body: with no rotation, a body at x = 5 and a collider at
  // x = 7 give 2. When both move together this stays the same, and the method ends below without a
  // change.
  btTransform rel = ToBt(t->position(), t->rotation()).inverse() * ToBt(p, q);
  const btTransform& now = compound_->getChildTransform(c->childIndex_);
  btQuaternion dq = rel.getRotation() - now.getRotation();
  // The limits are on squared lengths, so 1e-10 stands for a shift of 1e-5. Rounding noise thus
  // neither wakes the body nor waits for queries.
  if ((rel.getOrigin() - now.getOrigin()).length2() < 1e-10f && dq.length2() < 1e-10f) return false;
  PhysicsWorld::Instance().CompletePendingQueries();
  if (directShape_) {
    RebuildBody();  // no longer centred: the body needs its compound
    return true;
  }
  compound_->updateChildTransform(c->childIndex_, rel, true);
  PhysicsWorld::Instance().world()->updateSingleAabb(body_.get());
  body_->activate(true);
  return true;
}

// A collider that is not in the list is ignored. With the last one gone the body stays in the
// world with an empty compound.
void Rigidbody::DetachCollider(Collider* c) {
  PhysicsWorld::Instance().CompletePendingQueries();
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it == colliders_.end()) return;
  colliders_.erase(it);
  if (inWorld_) RebuildBody();
}

// Refills the compound from the collider list, picks the shape, and derives surface and mass from
// it. Both the body and the compound must exist.
void Rigidbody::RebuildBody() {
  PhysicsWorld& w = PhysicsWorld::Instance();
  // Child indices change: take the body out so that Bullet drops its old contact points.
  if (bodyInWorld_) w.RemoveObject(body_.get(), true);
  while (compound_->getNumChildShapes() > 0) compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
  btTransform bodyPose = body_->getWorldTransform();
  btTransform inv = bodyPose.inverse();
  // Children are placed relative to the body's pose in Bullet, and their index equals their place
  // in the list; UpdateChildPose relies on both. The compound is filled even when a direct shape
  // is used, since that method compares against its children.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    Vector3 p;
    Quaternion q;
    c->ShapePose(p, q);
    compound_->addChildShape(inv * ToBt(p, q), c->shape());
    c->childIndex_ = static_cast<int>(i);
  }
  // One convex collider centred on the body is used as the body's shape itself: Bullet sweeps
  // only convex shapes for continuous detection, and it is cheaper.
  directShape_ = false;
  if (colliders_.size() == 1 && colliders_[0]->shape()->isConvex()) {
    const btTransform& rel = compound_->getChildTransform(0);
    // A quaternion and its negative are the same rotation, so the product is near zero for either
    // form of identity. For (0, 0, 0, -1) the first factor is 4 and the second 0.
    btQuaternion r = rel.getRotation();
    directShape_ = rel.getOrigin().length2() < 1e-10f &&
                   (btQuaternion::getIdentity() - r).length2() * (btQuaternion::getIdentity() + r).length2() < 1e-12f;
  }
  body_->setCollisionShape(directShape_ ? colliders_[0]->shape() : compound_.get());
  compound_->recalculateLocalAabb();
  MaterialsChanged();
  // Comes after the shape is chosen, because inertia and the sweep sizes are computed from it.
  ApplyMassProperties();
  w.AddObject(body_.get(), true);
  bodyInWorld_ = true;
  body_->activate(true);
}

void Rigidbody::MaterialsChanged() {
  if (!body_) return;
  // One body, one surface: the first collider's material speaks for the body.
  const PhysicMaterialPtr* m = colliders_.empty() ? nullptr : &colliders_[0]->sharedMaterial();
  // Without a collider or a material, friction is 0.6 and there is no bounce.
  body_->setFriction(m && *m ? (*m)->dynamicFriction : 0.6f);
  body_->setRestitution(m && *m ? (*m)->bounciness : 0.0f);
}

// Pushes mass, inertia, axis locks, gravity and sweep settings to Bullet. Setters call it freely:
// without a body it returns, and Enter applies the stored values later.
void Rigidbody::ApplyMassProperties() {
  if (!body_) return;
  btVector3 inertia(1, 1, 1);
  if (!isKinematic_) {
    if (directShape_ && !colliders_.empty()) {
      colliders_[0]->shape()->calculateLocalInertia(mass_, inertia);
    } else if (compound_->getNumChildShapes() > 0) {
      compound_->calculateLocalInertia(mass_, inertia);
    } else {
      // With no shape to measure, the inertia is the mass on each axis, so that torque still has a
      // finite effect.
      inertia = btVector3(mass_, mass_, mass_);
    }
  }
  // Bullet reads zero mass as immovable, which is what keeps forces and contacts from pushing a
  // kinematic body.
  body_->setMassProps(isKinematic_ ? 0.0f : mass_, isKinematic_ ? btVector3(0, 0, 0) : inertia);
  body_->updateInertiaTensor();
  body_->setLinearFactor(ToBt(Factor(constraints_, false)));
  body_->setAngularFactor(ToBt(Factor(constraints_, true)));
  // Gravity follows the mass, because Bullet turns the acceleration into a force with the mass it
  // holds at that moment.
  GravityChanged();
  if (collisionDetectionMode_ != CollisionDetectionMode::Discrete && compound_->getNumChildShapes() > 0) {
    btVector3 mn, mx;
    body_->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    // Works from half the thinnest side. Bounds of 1 by 2 by 4 give 0.5: the body is swept once it
    // moves more than 0.25 in a step, with a sphere of radius 0.4 that fits inside it.
    btScalar extent = (mx - mn).minAxis() * 0.5f;
    body_->setCcdMotionThreshold(extent * 0.5f);
    body_->setCcdSweptSphereRadius(extent * 0.8f);
  } else {
    // A threshold of zero turns Bullet's sweep off.
    body_->setCcdMotionThreshold(0.0f);
    body_->setCcdSweptSphereRadius(0.0f);
  }
}

void Rigidbody::ApplyFlags() {
  if (!body_) return;
  int flags = body_->getCollisionFlags();
  if (isKinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // A kinematic body must not fall asleep, since it is moved from outside rather than by forces.
    body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet's plain setter refuses to leave this state, so it has to be forced; otherwise a body
    // that was once kinematic could never sleep.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
  }
  body_->setCollisionFlags(flags);
  // Stops Bullet from overwriting the body's own gravity with the world's when the body is added.
  body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
}

// The body holds its own copy of gravity, so this must run again when the world's value,
// useGravity_ or the kinematic state changes.
void Rigidbody::GravityChanged() {
  if (!body_) return;
  Vector3 g = useGravity_ && !isKinematic_ ? PhysicsWorld::Instance().gravity() : Vector3::zero;
  body_->setGravity(ToBt(g));
}

void Rigidbody::SetMass(float m) {
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (!(m > 0.0f) || !std::isfinite(m)) {
    Debug::LogErrorFormat("Rigidbody on '{}': mass {} must be above zero and finite; refused", name(), m);
    return;
  }
  mass_ = m;
  ApplyMassProperties();
}

void Rigidbody::SetDrag(float d) {
  if (!(d >= 0.0f) || !std::isfinite(d)) {
    Debug::LogErrorFormat("Rigidbody on '{}': drag {} must be zero or more; refused", name(), d);
    return;
  }
  // Reaches Bullet in the next PreStep, where the length of the step is known.
  drag_ = d;
}

void Rigidbody::SetAngularDrag(float d) {
  if (!(d >= 0.0f) || !std::isfinite(d)) {
    Debug::LogErrorFormat("Rigidbody on '{}': angular drag {} must be zero or more; refused", name(), d);
    return;
  }
  angularDrag_ = d;
}

void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  GravityChanged();
  // A sleeping body would otherwise hang in the air after gravity is switched on.
  if (body_) body_->activate(true);
}

void Rigidbody::SetIsKinematic(bool k) {
  if (k == isKinematic_) return;
  isKinematic_ = k;
  if (!body_) return;
  PhysicsWorld& w = PhysicsWorld::Instance();
  // Bullet files kinematic and dynamic bodies apart: re-insert the body.
  if (bodyInWorld_) w.RemoveObject(body_.get(), true);
  ApplyFlags();
  ApplyMassProperties();
  if (k) {
    // Leftover motion must not carry over; from now on PreStep derives the velocities from the
    // requested moves.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
  }
  w.AddObject(body_.get(), true);
  bodyInWorld_ = true;
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  collisionDetectionMode_ = m;
  // The mode acts only through the sweep settings made there.
  ApplyMassProperties();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  ApplyMassProperties();
}

void Rigidbody::SetFreezeRotation(bool f) {
  // Rotation bits are cleared first, so single frozen rotation axes are lost either way; position
  // locks stay.
  int c = static_cast<int>(constraints_) & ~static_cast<int>(RigidbodyConstraints::FreezeRotation);
  if (f) c |= static_cast<int>(RigidbodyConstraints::FreezeRotation);
  SetConstraints(static_cast<RigidbodyConstraints>(c));
}

Vector3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
  if (!CheckFinite(v, "velocity")) return;
  if (!body_) {
    velocity_ = v;
    return;
  }
  body_->setLinearVelocity(ToBt(v));
  // Zero does not wake the body, so stopping one that sleeps leaves it asleep.
  if (v.sqrMagnitude() > 0.0f) body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!CheckFinite(w, "angular velocity")) return;
  if (!body_) {
    angularVelocity_ = w;
    return;
  }
  body_->setAngularVelocity(ToBt(w));
  if (w.sqrMagnitude() > 0.0f) body_->activate(true);
}

// Reading the pose first follows a transform that was moved since the last step.
Vector3 Rigidbody::position() const {
  // This getter has side effects: it waits for pending queries, and may move and wake the body.
  const_cast<Rigidbody*>(this)->SyncFromTransform();
  if (body_) return FromBt(body_->getWorldTransform().getOrigin());
  return transform() ? transform()->position() : Vector3::zero;
}

Quaternion Rigidbody::rotation() const {
  const_cast<Rigidbody*>(this)->SyncFromTransform();
  if (body_) return FromBt(body_->getWorldTransform().getRotation());
  return transform() ? transform()->rotation() : Quaternion::identity;
}

void Rigidbody::SetPosition(Vector3 p) {
  if (!CheckFinite(p, "position")) return;
  // The transform is written first and the body follows it, so the two cannot disagree.
  transform()->SetPosition(p);
  SyncFromTransform();
}

void Rigidbody::SetRotation(Quaternion q) {
  if (!IsFinite(q)) {
    Debug::LogErrorFormat("Rigidbody on '{}': the rotation is not finite; refused", name());
    return;
  }
  transform()->SetRotation(q);
  SyncFromTransform();
}

// Only records the target. PreStep applies it once and clears it, so of several calls before a
// step the last one wins.
void Rigidbody::MovePosition(Vector3 p) {
  if (!CheckFinite(p, "MovePosition target")) return;
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!IsFinite(q)) {
    Debug::LogErrorFormat("Rigidbody on '{}': the MoveRotation target is not finite; refused", name());
    return;
  }
  moveRotation_ = q.normalized();
  hasMoveRotation_ = true;
}

// With mass 2 and f = 6, Force accelerates by 3 and Acceleration by 6 during the step, while
// Impulse adds a speed of 3 and VelocityChange 6 at once. Kinematic bodies and objects without a
// body ignore the call.
void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
  if (!CheckFinite(f, "force") || !body_ || isKinematic_) return;
  body_->activate(true);
  btVector3 lf = body_->getLinearFactor();
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: body_->applyCentralForce(ToBt(f * mass_)); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(ToBt(f)); break;
    // Bullet applies the axis locks itself to forces and impulses; a velocity set directly needs
    // the factor here, or a frozen axis would move.
    case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(f) * lf); break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
  if (!CheckFinite(f, "force")) return;
  AddForce(rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 at, ForceMode mode) {
  if (!CheckFinite(f, "force") || !CheckFinite(at, "force position") || !body_ || isKinematic_) return;
  body_->activate(true);
  // The lever arm from the body's origin, which Bullet takes as the centre of mass. Reading
  // position() first picks up a moved transform.
  btVector3 rel = ToBt(at - position());
  switch (mode) {
    case ForceMode::Force: body_->applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: body_->applyForce(ToBt(f * mass_), rel); break;
    case ForceMode::Impulse: body_->applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: body_->applyImpulse(ToBt(f * mass_), rel); break;
  }
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  if (!CheckFinite(t, "torque") || !body_ || isKinematic_) return;
  body_->activate(true);
  btVector3 af = body_->getAngularFactor();
  // Acceleration changes the spin at once, using the length of the last step: 5 over 0.02 seconds
  // adds 0.1. Like VelocityChange it bypasses the inertia, which the other two modes go through.
  float dt = PhysicsWorld::Instance().lastStepDelta();
  switch (mode) {
    case ForceMode::Force: body_->applyTorque(ToBt(t)); break;
    case ForceMode::Acceleration: body_->setAngularVelocity(body_->getAngularVelocity() + ToBt(t) * af * dt); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + ToBt(t) * af); break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) {
  if (!CheckFinite(t, "torque")) return;
  AddTorque(rotation() * t, mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 at, float radius, float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !CheckFinite(at, "explosion position"))
    return;
  Vector3 c = worldCenterOfMass();
  float distance = Vector3::Distance(c, at);
  if (radius > 0.0f && distance > radius) return;
  // Fades linearly to zero at the edge: force 50 at distance 4 of radius 10 is scaled by 0.6 to
  // 30. A radius of zero or less means no limit and no fading.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // The modifier lowers the blast point for the direction only, which tilts the push upwards; the
  // distance above keeps the real point.
  Vector3 dir = (c - (at - Vector3::up * upwardsModifier)).normalized();
  if (dir == Vector3::zero) dir = Vector3::up;
  AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Sleep() {
  if (!body_ || isKinematic_) return;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_ && !isKinematic_ && body_->getActivationState() == ISLAND_SLEEPING; }

// Makes the body follow a transform that was moved from outside. The comparison is exact, which
// works because the stored pose is always one read from the transform itself. Pending queries are
// waited for even when nothing moved.
void Rigidbody::SyncFromTransform() {
  if (!body_) return;
  PhysicsWorld::Instance().CompletePendingQueries();
  Transform* t = transform();
  Vector3 p = t->position();
  Quaternion q = t->rotation();
  if (p.x == lastPosition_.x && p.y == lastPosition_.y && p.z == lastPosition_.z && q.x == lastRotation_.x &&
      q.y == lastRotation_.y && q.z == lastRotation_.z && q.w == lastRotation_.w)
    return;
  // The stored pose is left alone here, so the error comes again at each sync until the transform
  // is finite.
  if (!IsFinite(p) || !IsFinite(q)) {
    Debug::LogErrorFormat("Rigidbody on '{}' left where it was: its transform is not finite", name());
    return;
  }
  lastPosition_ = p;
  lastRotation_ = q;
  body_->setWorldTransform(ToBt(p, q));
  body_->setInterpolationWorldTransform(body_->getWorldTransform());
  // Without this, casts before the next step would look for the body at its old bounds.
  PhysicsWorld::Instance().world()->updateSingleAabb(body_.get());
  body_->activate(true);
}

// Prepares the body for one step; dt must be above zero. Outside moves must have been synced by
// now, because returning an interpolated transform to the simulated pose overwrites them.
void Rigidbody::PreStep(float dt) {
  if (!body_) return;
  velocityBeforeStep_ = FromBt(body_->getLinearVelocity());
  btTransform pose = body_->getWorldTransform();
  if (interpolation_ != RigidbodyInterpolation::None && stepped_ && !hasMovePosition_ && !hasMoveRotation_) {
    // Back to the simulated pose for the step, so that what rides on the body is where it is.
    transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    lastPosition_ = transform()->position();
    lastRotation_ = transform()->rotation();
  }
  // Taken before any pending move is applied, so that Interpolate blends from where the body
  // really was.
  previousPosition_ = FromBt(pose.getOrigin());
  previousRotation_ = FromBt(pose.getRotation());
  stepped_ = true;
  if (isKinematic_) {
    btVector3 v(0, 0, 0), w(0, 0, 0);
    if (hasMovePosition_) {
      // The velocity that covers the move in one step, so that contacts feel the motion: from x =
      // 1 to 1.5 in 0.02 seconds is 25.
      v = (ToBt(movePosition_) - pose.getOrigin()) / dt;
      pose.setOrigin(ToBt(movePosition_));
    }
    if (hasMoveRotation_) {
      btQuaternion from = pose.getRotation(), to = ToBt(moveRotation_);
      btQuaternion delta = to * from.inverse();
      // Picks the short way round: a turn of 350 degrees becomes 10 degrees the other way.
      if (delta.w() < 0) delta = -delta;
      btScalar angle = delta.getAngle();
      if (angle > 1e-6f) w = delta.getAxis() * (angle / dt);
      pose.setRotation(to);
    }
    velocityBeforeStep_ = FromBt(v);
    // With no move pending both velocities are zero, so a velocity set by hand on a kinematic body
    // does not last past this point.
    body_->setLinearVelocity(v);
    body_->setAngularVelocity(w);
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    if (hasMovePosition_ || hasMoveRotation_) {
      // The object is where it was sent from the start of the step, so that what rides on it
      // meets things in this step.
      transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      lastPosition_ = transform()->position();
      lastRotation_ = transform()->rotation();
    }
  } else {
    // A dynamic body is placed at the target outright; its velocity is neither derived from the
    // move nor reset.
    if (hasMovePosition_) pose.setOrigin(ToBt(movePosition_));
    if (hasMoveRotation_) pose.setRotation(ToBt(moveRotation_));
    if (hasMovePosition_ || hasMoveRotation_) {
      body_->setWorldTransform(pose);
      body_->setInterpolationWorldTransform(pose);
      body_->activate(true);
    }
    // Bullet damps by (1 - d)^dt; choose d so that a step scales velocity by 1 / (1 + dt * drag).
    auto damping = [dt](float drag) {
      return drag <= 0.0f ? 0.0f : 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt);
    };
    // Drag 2 with dt 0.02 should scale velocity by 1 / 1.04, about 0.962. The damping is then 1 -
    // 0.962^50, about 0.86, and Bullet's power of 0.02 brings back 0.962.
    body_->setDamping(damping(drag_), damping(angularDrag_));
  }
  if (hasMovePosition_ || hasMoveRotation_) PhysicsWorld::Instance().world()->updateSingleAabb(body_.get());
  hasMovePosition_ = hasMoveRotation_ = false;
}

// Changes only the transform; the body keeps its simulated pose. It needs one step first, since
// before that there is no previous pose to blend from.
void Rigidbody::Interpolate(float ahead, float step) {
  if (!body_ || interpolation_ == RigidbodyInterpolation::None || !stepped_ || !(step > 0.0f)) return;
  // A transform the game moved since keeps its place: the next step follows it.
  Transform* t = transform();
  Vector3 tp = t->position();
  Quaternion tq = t->rotation();
  if (tp.x != lastPosition_.x || tp.y != lastPosition_.y || tp.z != lastPosition_.z || tq.x != lastRotation_.x ||
      tq.y != lastRotation_.y || tq.z != lastRotation_.z || tq.w != lastRotation_.w)
    return;
  const btTransform& pose = body_->getWorldTransform();
  Vector3 p = FromBt(pose.getOrigin());
  Quaternion q = FromBt(pose.getRotation());
  if (interpolation_ == RigidbodyInterpolation::Interpolate) {
    // With 0.005 of a 0.02 step gone, t is 0.25: a quarter of the way from the previous pose to
    // the current one, so the picture trails the simulation.
    float t = Mathf::Clamp01(ahead / step);
    p = Vector3::LerpUnclamped(previousPosition_, p, t);
    q = Quaternion::Slerp(previousRotation_, q, t);
  } else {
    // Runs ahead along the current velocity. The rotation stays as simulated.
    p += FromBt(body_->getLinearVelocity()) * ahead;
  }
  t->SetPositionAndRotation(p, q);
  // What the transform reads now is ours, not a move to follow.
  lastPosition_ = transform()->position();
  lastRotation_ = transform()->rotation();
}

void Rigidbody::PostStep(float) {
  if (!body_) return;
  const btTransform& pose = body_->getWorldTransform();
  Vector3 p = FromBt(pose.getOrigin());
  Quaternion q = FromBt(pose.getRotation());
  // A body that did not move leaves its transform untouched.
  if (p.x == lastPosition_.x && p.y == lastPosition_.y && p.z == lastPosition_.z && q.x == lastRotation_.x &&
      q.y == lastRotation_.y && q.z == lastRotation_.z && q.w == lastRotation_.w)
    return;
  transform()->SetPositionAndRotation(p, q);
  // Store what the transform reads back, so that the next sync sees no outside move.
  lastPosition_ = transform()->position();
  lastRotation_ = transform()->rotation();
}

}  // namespace engine
