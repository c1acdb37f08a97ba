/*
 * Keeps a component's Bullet shape in the physics world while the component is active, and in step
 * with its transform. Enter builds the shape, then takes one of two routes: a solid collider under
 * a body that is in the world becomes a child of that body, and anything else gets a collision
 * object of its own. Changes of shape, scale or trigger state go through Rebuild, while a plain
 * move is applied in place. Entering, syncing and detaching first complete the pending queries,
 * because casts on workers read the same state. The last part passes contact messages to
 * components and finds the objects behind a hit.
 */
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger_);
  t.Field("center", &Collider::center_);
}

Collider::Collider() = default;

Collider::~Collider() {
  // Detaches directly rather than through Leave, so no contact callback runs against an object
  // whose derived part is already gone.
  if (inWorld_) DetachFromWorld();
}

void Collider::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  // Casts running on workers read the flag.
  if (inWorld_) PhysicsWorld::Instance().CompletePendingQueries();
  isTrigger_ = value;
  // The flag cannot be flipped in place: Enter uses it to choose between a child of the body and a
  // separate object.
  Rebuild();
}

void Collider::SetCenter(Vector3 c) {
  if (!IsFinite(c)) {
    Debug::LogError("Collider.center must be finite; kept the previous value", this);
    return;
  }
  center_ = c;
  ShapeChanged();
}

void Collider::SetSharedMaterial(PhysicMaterialPtr m) {
  material_ = std::move(m);
  // Only a collider with its own object takes the values here; a child leaves it to the body to
  // react below. Enter repeats the 0.6 and 0 used without a material, so change both places
  // together.
  if (object_) {
    object_->setFriction(material_ ? material_->dynamicFriction : 0.6f);
    object_->setRestitution(material_ ? material_->bounciness : 0.0f);
  }
  if (body_) body_->MaterialsChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // DetachFromWorld clears inWorld_ first and attached_ last, so a caller asking in between
  // already gets null.
  if (!inWorld_) return nullptr;
  return attached_;
}

int Collider::layer() const { return gameObject() ? gameObject()->layer() : 0; }

void Collider::ShapePose(Vector3& position, Quaternion& rotation) const {
  Transform* t = transform();
  // The scale is not part of the pose; CreateShape builds it into the shape.
  position = t->TransformPoint(ShapeCenter());
  rotation = t->rotation();
}

Vector3 Collider::WorldScale() const { return transform()->lossyScale(); }

bool Collider::ShouldBeInWorld() const { return gameObject() && isActiveAndEnabled() && !IsDestroyed(); }

void Collider::Awake() {}
void Collider::OnEnable() { Enter(); }
void Collider::OnDisable() { Leave(); }
void Collider::OnDestroy() { Leave(); }

void Collider::ShapeChanged() { Rebuild(); }

void Collider::Rebuild() {
  if (!inWorld_) {
    // Gives a collider whose shape was refused earlier another try, for instance once a mesh has
    // been assigned.
    if (ShouldBeInWorld()) Enter();
    return;
  }
  Leave();
  // Asked again after Leave, because the contact callbacks it runs may have disabled or destroyed
  // this collider.
  if (ShouldBeInWorld()) Enter();
}

// Everything up to the shape check can fail without a trace in the world: on a null shape the
// collider is not registered and inWorld_ stays false. The scale, layer and pose stored here are
// the baseline SyncFromTransform compares against.
void Collider::Enter() {
  if (inWorld_ || !gameObject()) return;
  PhysicsWorld& w = PhysicsWorld::Instance();
  w.CompletePendingQueries();
  scale_ = WorldScale();
  shape_ = CreateShape(scale_);
  if (!shape_) return;  // the shape logged why
  shape_->setUserPointer(this);
  layer_ = layer();
  ShapePose(lastPosition_, lastRotation_);

  Rigidbody* rb = gameObject()->GetComponentInParent<Rigidbody>();
  // A body that is not in the world yet counts as no body, so the collider enters with an object
  // of its own.
  if (rb && !rb->inWorld()) rb = nullptr;
  attached_ = IsController() ? nullptr : rb;
  inWorld_ = true;
  w.AddCollider(this);
  // A trigger under a body keeps attached_ but falls through to its own object, so its messages
  // still reach the body's object although it is no part of the compound.
  if (attached_ && !isTrigger_) {
    body_ = attached_;
    body_->AttachCollider(this);
    return;
  }
  object_ = std::make_unique<btCollisionObject>();
  object_->setCollisionShape(shape_.get());
  proxy_.collider = this;
  proxy_.body = nullptr;
  int flags = object_->getCollisionFlags();
  if (IsController()) {
    proxy_.kind = PhysicsObject::Kind::Controller;
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
  } else if (isTrigger_) {
    proxy_.kind = PhysicsObject::Kind::Trigger;
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  } else {
    proxy_.kind = PhysicsObject::Kind::Static;
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  object_->setCollisionFlags(flags);
  // Bullet keeps this raw pointer; proxy_ is a member, so it outlives object_.
  object_->setUserPointer(&proxy_);
  // Bullet skips a pair when both sides are inactive, so triggers and controllers are kept awake
  // to go on noticing what touches them.
  if (proxy_.kind != PhysicsObject::Kind::Static) object_->setActivationState(DISABLE_DEACTIVATION);
  object_->setFriction(material_ ? material_->dynamicFriction : 0.6f);
  object_->setRestitution(material_ ? material_->bounciness : 0.0f);
  object_->setWorldTransform(ToBt(lastPosition_, lastRotation_));
  object_->setInterpolationWorldTransform(object_->getWorldTransform());
  w.AddObject(object_.get(), false);
}

// The reporting way out: contacts are ended with their callbacks first, then the silent
// DetachFromWorld does the removal.
void Collider::Leave() {
  if (!inWorld_) return;
  PhysicsWorld& w = PhysicsWorld::Instance();
  // The other side of every contact hears that it ended while this collider still reads
  // as it was.
  w.EndContactsOf(this);
  if (!inWorld_) return;  // a callback took it out already
  DetachFromWorld();
}

// Order matters here. The flag drops first, so a nested call returns at once; the body and the
// world then let go of the shape, and only after that is it freed, since Bullet holds shapes by
// raw pointer.
void Collider::DetachFromWorld() {
  if (!inWorld_) return;
  PhysicsWorld& w = PhysicsWorld::Instance();
  w.CompletePendingQueries();
  inWorld_ = false;
  if (body_) {
    Rigidbody* b = body_;
    body_ = nullptr;
    b->DetachCollider(this);
  }
  if (object_) {
    w.RemoveObject(object_.get(), false);
    object_.reset();
  }
  w.RemoveCollider(this);
  shape_.reset();
  attached_ = nullptr;
  childIndex_ = -1;
}

bool Collider::SyncFromTransform() {
  if (!inWorld_) return false;
  PhysicsWorld& w = PhysicsWorld::Instance();
  w.CompletePendingQueries();
  int layerNow = layer();
  if (layerNow != layer_) {
    layer_ = layerNow;
    // A collider in the world without its own object is a child of a body, so body_ is set here.
    w.RefreshPairs(object_ ? object_.get() : body_->collisionObject());
  }
  Vector3 scaleNow = WorldScale();
  // The scale is baked into the shape, so any difference needs a new one. Rebuild goes through
  // Leave, which ends the current contacts.
  if (scaleNow.x != scale_.x || scaleNow.y != scale_.y || scaleNow.z != scale_.z) {
    Rebuild();
    return true;
  }
  if (!object_) {
    // A child of a body's compound moves with the body; only a move relative to it counts.
    return body_ && body_->UpdateChildPose(this);
  }
  Vector3 p;
  Quaternion q;
  ShapePose(p, q);
  // A NaN is unequal even to itself, so a broken pose gets past this test and is caught by the
  // next one. The stored pose then stays as the last good one.
  if (p.x == lastPosition_.x && p.y == lastPosition_.y && p.z == lastPosition_.z && q.x == lastRotation_.x &&
      q.y == lastRotation_.y && q.z == lastRotation_.z && q.w == lastRotation_.w)
    return false;
  if (!IsFinite(p) || !IsFinite(q)) {
    Debug::LogError("Collider left where it was: its transform holds a non-finite position or rotation", this);
    return false;
  }
  lastPosition_ = p;
  lastRotation_ = q;
  object_->setWorldTransform(ToBt(p, q));
  object_->setInterpolationWorldTransform(object_->getWorldTransform());
  // Refreshes the broadphase box now, so that queries made before the next step find the object at
  // its new place.
  w.world()->updateSingleAabb(object_.get());
  return true;
}

PhysicsBounds Collider::bounds() const {
  PhysicsBounds b;
  if (!inWorld_ || !shape_) {
    b.center = transform() ? transform()->position() : Vector3::zero;
    return b;
  }
  Vector3 p;
  Quaternion q;
  // The pose is read from the transform, so the box follows a move that has not been synced yet.
  // Corners (-1,0,-1) and (3,2,1) give center (1,1,0) and extents (2,1,1).
  ShapePose(p, q);
  btVector3 mn, mx;
  shape_->getAabb(ToBt(p, q), mn, mx);
  b.center = FromBt((mn + mx) * 0.5f);
  b.extents = FromBt((mx - mn) * 0.5f);
  return b;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
  if (!IsFinite(position)) {
    Debug::LogError("Collider.ClosestPoint: the position must be finite", this);
    return position;
  }
  Vector3 p;
  Quaternion q;
  ShapePose(p, q);
  Quaternion inv = Quaternion::Inverse(q);
  // Undoes position and rotation but not scale, because the shape already contains the scale.
  Vector3 local = inv * (position - p);
  Vector3 out;
  if (inWorld_ && LocalClosestPoint(local, out)) return p + q * out;
  PhysicsBounds b = bounds();
  // Clamps to the box: with bounds from -1 to 1 on each axis, (3, 0.5, 0) becomes (1, 0.5, 0).
  // Outside the world the box has no size, so the answer is the transform's position.
  return Vector3::Min(Vector3::Max(position, b.min()), b.max());
}

bool Collider::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) const {
  if (!inWorld_ || !shape_) return false;
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Debug::LogError("Collider.Raycast: origin, direction and distance must be finite numbers", this);
    return false;
  }
  Vector3 d = direction.normalized();
  // An infinite distance passes the NaN check above and is cut to 100000 here, which keeps the end
  // point finite. Zero and negative lengths miss.
  float len = maxDistance > 100000.0f ? 100000.0f : maxDistance;
  if (d == Vector3::zero || !(len > 0.0f)) return false;
  Vector3 p;
  Quaternion q;
  ShapePose(p, q);
  btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  // A temporary object carries the shape at its current pose, so one child of a compound can be
  // tested without the rest of its body.
  btCollisionObject probe;
  probe.setCollisionShape(shape_.get());
  probe.setWorldTransform(ToBt(p, q));
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &probe, shape_.get(),
                                  probe.getWorldTransform(), cb);
  if (!cb.hasHit()) return false;
  hit = RaycastHit{};
  hit.colliderRef = const_cast<Collider*>(this);
  // The fraction runs along the ray: 0.25 of a length of 20 is a distance of 5.
  hit.distance = cb.m_closestHitFraction * len;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  return true;
}

namespace {

// Contact messages reach objects that stay active and are not going away; an object being
// deactivated or destroyed hears nothing of the contacts its leaving ends.
bool Receives(const GameObject* go) {
  if (!go || go->IsDestroyRequested() || go->IsDestroyed()) return false;
  // One inactive ancestor is enough to silence the object, even if its own flag is on.
  for (Transform* t = go->transform(); t != nullptr; t = t->parent())
    if (!t->gameObject()->activeSelf()) return false;
  return true;
}

TriggerEvent EventOf(TriggerMessage m) {
  return m == TriggerMessage::Enter  ? TriggerEvent::Enter
         : m == TriggerMessage::Stay ? TriggerEvent::Stay
                                     : TriggerEvent::Exit;
}

// Hands a contact message to the components of the collider's object and, when the collider
// moves with a body on another object, to that object's components too. Callbacks may add or
// remove components, so each object's list is copied before it is walked.
template <typename Send>
void SendToReceivers(GameObject* go, Rigidbody* attached, Send&& send) {
  // Left null when the body sits on the same object, or its components would get the message
  // twice.
  GameObject* bodyObject = attached && attached->gameObject() != go ? attached->gameObject() : nullptr;
  for (GameObject* target : {go, bodyObject}) {
    if (!target) continue;
    // Walked over a copy, since a receiver may add or remove components; the usual few are
    // copied onto the stack, so a steady contact or trigger allocates nothing.
    const std::vector<Component*>& list = target->components();
    constexpr size_t kOnStack = 16;
    Component* onStack[kOnStack];
    std::vector<Component*> onHeap;
    Component** targets = onStack;
    if (list.size() > kOnStack) {
      onHeap.assign(list.begin(), list.end());
      targets = onHeap.data();
    } else {
      std::copy(list.begin(), list.end(), onStack);
    }
    // The count is taken before the first send, so it matches the copy even if a callback changes
    // the list.
    for (size_t k = 0, n = list.size(); k < n; ++k) {
      Component* c = targets[k];
      // Checked again for each component, since an earlier callback may have destroyed this one or
      // deactivated its object.
      if (Object::IsAlive(c) && Receives(c->gameObject())) send(c);
    }
  }
}

}  // namespace

void Collider::SendTrigger(TriggerMessage m, Collider* other) {
  GameObject* go = gameObject();
  if (!go) return;
  const TriggerEvent e = EventOf(m);
  // attached_ is passed by value, so a callback that takes this collider out of the world does not
  // change which objects are visited.
  SendToReceivers(go, attached_, [&](Component* c) { c->DispatchTrigger(e, other); });
}

void Collider::SendCollision(CollisionMessage m, const Collision& col) {
  GameObject* go = gameObject();
  if (!go) return;
  const TriggerEvent e = EventOf(m);
  SendToReceivers(go, attached_, [&](Component* c) { c->DispatchCollision(e, col); });
}

// ---- RaycastHit and Collision ----

Collider* RaycastHit::collider() const { return colliderRef.Get(); }

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider();
  // The body is looked up at the time of the call, not stored with the hit, so it is null once the
  // collider has left the world.
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider();
  if (!c) return nullptr;
  // A hit on a child collider reports the body's transform, not the child's.
  if (Rigidbody* r = c->attachedRigidbody()) return r->transform();
  return c->transform();
}

GameObject* Collision::gameObject() const {
  if (rigidbody) return rigidbody->gameObject();
  return collider ? collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  GameObject* g = gameObject();
  return g ? g->transform() : nullptr;
}

}  // namespace engine
