#include "engine/physics/character_controller.h"

#include <btBulletDynamicsCommon.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
constexpr int kMaxSlides = 4;
}

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
  t.Field("radius", &CharacterController::radius_);
  t.Field("height", &CharacterController::height_);
  t.Field("slopeLimit", &CharacterController::slopeLimit_);
  t.Field("stepOffset", &CharacterController::stepOffset_);
  t.Field("skinWidth", &CharacterController::skinWidth_);
  t.Field("minMoveDistance", &CharacterController::minMoveDistance_);
}

void CharacterController::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CharacterController::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CharacterController::SetSlopeLimit(float d) { slopeLimit_ = Mathf::Clamp(d, 0.0f, 180.0f); }
void CharacterController::SetStepOffset(float s) { stepOffset_ = Mathf::Max(0.0f, s); }
void CharacterController::SetSkinWidth(float s) { skinWidth_ = Mathf::Max(0.0001f, s); }

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(Vector3 scale) const {
  float r, half;
  if (!CapsuleCollider::Scaled(radius_, height_, 1, scale, r, half)) {
    Debug::LogErrorFormat(
        "CharacterController on '{}': radius {} and height {} make no capsule; the controller "
        "stays out of the physics world",
        name(), radius_, height_);
    return nullptr;
  }
  auto* self = const_cast<CharacterController*>(this);
  self->scaledRadius_ = r;
  self->halfSegment_ = half;
  return CapsuleCollider::MakeShape(r, half, 1);
}

bool CharacterController::LocalClosestPoint(Vector3 local, Vector3& out) const {
  float t = Mathf::Clamp(local.y, -halfSegment_, halfSegment_);
  Vector3 onAxis(0, t, 0);
  Vector3 d = local - onAxis;
  float m = d.magnitude();
  out = m <= scaledRadius_ ? local : onAxis + d * (scaledRadius_ / m);
  return true;
}

namespace {

struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
  const PhysicsWorld* w;
  const Collider* self;
  ControllerSweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}

  bool Solid(const Collider* c) const {
    return c && c != self && c->inWorld() && !c->isTrigger() && !c->IsController() &&
           w->LayersCollide(self->layer(), c->layer()) && !w->GetIgnoreCollision(self, c);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* p = static_cast<const PhysicsObject*>(o->getUserPointer());
    if (!p) return false;
    if (p->kind == PhysicsObject::Kind::Body) {
      for (const Collider* c : p->body->solidColliders())
        if (Solid(c)) return true;
      return false;
    }
    return Solid(p->collider);
  }
};

}  // namespace

namespace {

struct ControllerRay : btCollisionWorld::ClosestRayResultCallback {
  ControllerSweep* filter;
  ControllerRay(const btVector3& a, const btVector3& b, ControllerSweep* f)
      : ClosestRayResultCallback(a, b), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter->needsCollision(proxy); }
};

}  // namespace

bool CharacterController::SurfaceUnder(Vector3 point, Vector3 away, Vector3& normal) const {
  PhysicsWorld& w = PhysicsWorld::Instance();
  Vector3 side(away.x, 0.0f, away.z);
  Vector3 origin = point + side.normalized() * 0.01f + Vector3(0, 0.1f, 0);
  btVector3 a = ToBt(origin), b = ToBt(origin - Vector3(0, 0.3f, 0));
  ControllerSweep filter(a, b);
  filter.w = &w;
  filter.self = this;
  ControllerRay ray(a, b, &filter);
  w.world()->rayTest(a, b, ray);
  if (!ray.hasHit()) return false;
  normal = FromBt(ray.m_hitNormalWorld.normalized());
  return true;
}

CharacterController::Sweep CharacterController::Cast(Vector3 from, Vector3 motion) const {
  Sweep s;
  float len = motion.magnitude();
  if (len <= 1e-7f || !shape()) return s;
  PhysicsWorld& w = PhysicsWorld::Instance();
  btVector3 a = ToBt(from), b = ToBt(from + motion);
  ControllerSweep cb(a, b);
  cb.w = &w;
  cb.self = this;
  w.world()->convexSweepTest(static_cast<const btConvexShape*>(shape()), btTransform(btQuaternion::getIdentity(), a),
                             btTransform(btQuaternion::getIdentity(), b), cb, 0.0f);
  if (!cb.hasHit()) return s;
  s.hit = true;
  s.distance = cb.m_closestHitFraction * len;
  s.point = FromBt(cb.m_hitPointWorld);
  s.normal = FromBt(cb.m_hitNormalWorld.normalized());
  return s;
}

void CharacterController::Classify(Vector3 pos, const Sweep& s, CollisionFlags& flags) const {
  // Below the lower cap's centre is the feet, above the upper cap's centre the head.
  float rel = s.point.y - pos.y;
  if (rel < -halfSegment_ + 1e-4f && s.normal.y > 0.0f)
    flags |= CollisionFlags::Below;
  else if (rel > halfSegment_ - 1e-4f && s.normal.y < 0.0f)
    flags |= CollisionFlags::Above;
  else
    flags |= CollisionFlags::Sides;
}

Vector3 CharacterController::Slide(Vector3 pos, Vector3 motion, CollisionFlags& flags, bool noClimb,
                                   Vector3* groundNormal, bool stopAtContact, float climbLimit,
                                   Vector3* lastContact) const {
  float cosLimit = Mathf::Cos(slopeLimit_ * Mathf::Deg2Rad);
  Vector3 remaining = motion;
  Vector3 original = motion;
  for (int i = 0; i < kMaxSlides; ++i) {
    float len = remaining.magnitude();
    if (len <= 1e-6f) break;
    Vector3 dir = remaining / len;
    // Probe a skin further than the move: a surface within a skin of the end counts as touched.
    Sweep s = Cast(pos, dir * (len + 2.0f * skinWidth_));
    if (!s.hit || s.distance > len + 1.5f * skinWidth_) {
      pos += remaining;
      break;
    }
    float travel = Mathf::Max(0.0f, s.distance - skinWidth_);
    pos += dir * Mathf::Min(travel, len);
    Classify(pos, s, flags);
    if (groundNormal && s.normal.y >= cosLimit) *groundNormal = s.normal;
    if (lastContact) *lastContact = s.point;
    if (stopAtContact) break;
    remaining = dir * (len - Mathf::Min(travel, len));
    Vector3 n = s.normal;
    // A wall too steep to walk on, or anything touched above stepping height (a ledge's
    // edge met by the rounded feet), acts as vertical: sliding along it never gains height.
    bool wall = noClimb && (n.y < cosLimit || s.point.y > climbLimit);
    if (wall) {
      n.y = 0.0f;
      n = n.normalized();
      if (n == Vector3::zero) break;
    }
    Vector3 flat(remaining.x, 0.0f, remaining.z);
    remaining = Vector3::ProjectOnPlane(remaining, n);
    if (wall && remaining.y > 0.0f) remaining.y = 0.0f;
    if (noClimb && !wall) {
      // Walking up a slope it can climb, the controller keeps its pace over the ground.
      Vector3 along(remaining.x, 0.0f, remaining.z);
      float a = along.magnitude();
      if (a > 1e-6f) remaining *= flat.magnitude() / a;
    }
    // Never turn back against the requested motion.
    if (Vector3::Dot(remaining, original) <= 0.0f) break;
  }
  return pos;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
  if (!IsFinite(motion)) {
    Debug::LogError("CharacterController.Move refused: the motion is not finite", this);
    return CollisionFlags::None;
  }
  if (!inWorld() || !isActiveAndEnabled()) {
    Debug::LogError("CharacterController.Move called on a disabled or inactive controller", this);
    return CollisionFlags::None;
  }
  // Sweeps see the world as the transforms are now.
  PhysicsWorld::Instance().SyncTransforms();
  float dt = Time::deltaTime();
  Vector3 start, p;
  Quaternion q;
  ShapePose(start, q);
  CollisionFlags flags = CollisionFlags::None;
  if (motion.magnitude() < minMoveDistance_) {
    velocity_ = Vector3::zero;
    collisionFlags_ = flags;
    return flags;
  }
  float cosLimit = Mathf::Cos(slopeLimit_ * Mathf::Deg2Rad);
  Vector3 horizontal(motion.x, 0.0f, motion.z);
  float vertical = motion.y;

  auto attempt = [&](float stepUp, CollisionFlags& f, Vector3& groundNormal, bool& landedSteep) {
    Vector3 pos = start;
    float feet = start.y - halfSegment_ - scaledRadius_;
    float raised = 0.0f;
    if (stepUp > 0.0f) {
      Sweep up = Cast(pos, Vector3(0, stepUp + skinWidth_, 0));
      raised = up.hit ? Mathf::Max(0.0f, up.distance - skinWidth_) : stepUp;
      pos.y += raised;
    }
    // Walls are not climbed while walking; stepping handles ledges.
    pos = Slide(pos, horizontal, f, true, nullptr, false, feet + stepOffset_ + skinWidth_);
    CollisionFlags downFlags = CollisionFlags::None;
    Vector3 down(0.0f, vertical - raised, 0.0f);
    groundNormal = Vector3::zero;
    // Going down the controller stops where it lands: it does not slide off what it stands on.
    Vector3 contact;
    pos = Slide(pos, down, downFlags, false, &groundNormal, down.y <= 0.0f, Mathf::Infinity, &contact);
    // A step must land on something no higher than the step offset, and on ground it could
    // walk: the surface just beyond the contact decides (over a ledge's edge the contact
    // normal is tilted, the ledge's top is not).
    landedSteep = false;
    if (stepUp > 0.0f && HasFlag(downFlags, CollisionFlags::Below) && pos.y > start.y + 1e-4f) {
      Vector3 n;
      if (contact.y > feet + stepOffset_ + skinWidth_)
        landedSteep = true;
      else if (SurfaceUnder(contact, contact - pos, n) && n.y < cosLimit)
        landedSteep = true;
    }
    f |= downFlags;
    return pos;
  };

  bool grounded = isGrounded();
  float stepUp = (horizontal.sqrMagnitude() > 0.0f && (grounded || vertical <= 0.0f)) ? stepOffset_ : 0.0f;
  Vector3 ground;
  bool steep = false;
  p = attempt(stepUp, flags, ground, steep);
  if (steep) {
    // The step would land on ground too steep to stand on: walk without stepping.
    flags = CollisionFlags::None;
    p = attempt(0.0f, flags, ground, steep);
  }
  // Held back along the ground: something stood at the side.
  float along = horizontal.magnitude();
  if (along > 0.0f && Vector3::Dot(p - start, horizontal / along) < along - 1e-4f) flags |= CollisionFlags::Sides;
  if (!IsFinite(p)) {
    Debug::LogError("CharacterController.Move: the sweep gave a non-finite position; the controller stays", this);
    return CollisionFlags::None;
  }
  // Place the transform so that the capsule's centre lands on p.
  Transform* t = transform();
  t->SetPosition(t->position() + (p - start));
  SyncFromTransform();
  velocity_ = dt > 0.0f ? (p - start) / dt : Vector3::zero;
  collisionFlags_ = flags;
  return flags;
}

bool CharacterController::SimpleMove(Vector3 speed) {
  if (!IsFinite(speed)) {
    Debug::LogError("CharacterController.SimpleMove refused: the speed is not finite", this);
    return false;
  }
  float dt = Time::deltaTime();
  fallSpeed_ = isGrounded() ? 0.0f : fallSpeed_ + PhysicsWorld::Instance().gravity().y * dt;
  Move(Vector3(speed.x * dt, (isGrounded() ? -skinWidth_ * 2.0f : 0.0f) + fallSpeed_ * dt, speed.z * dt));
  return isGrounded();
}

}  // namespace engine
