/*
 * Runs one Bullet dynamics world behind a single instance: it steps bodies, answers queries and
 * turns contacts into enter, stay and exit messages. Bullet objects carry a PhysicsObject in their
 * user pointer, which leads filters and callbacks back to the engine's colliders. A step syncs
 * transforms, simulates, then compares its contacts with those of the step before. Queries on the
 * main path gather hits in reused scratch lists, sort them and copy them out. Queries queued as
 * jobs read the same world, so adding, removing, syncing and stepping first wait for them.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Rays longer than this lose precision in Bullet; an "infinite" ray is cut here.
constexpr float kMaxRayLength = 100000.0f;
// A manifold point counts as touching at or below this separation.
constexpr float kTouchDistance = 0.001f;

// Never destroyed at exit: colliders deleted during the engine's own teardown still reach it.
PhysicsWorld*& InstancePtr() {
  static PhysicsWorld* instance = nullptr;
  return instance;
}

// The engine world whose "PhysicsFixedUpdate" step runs our step.
World* steppedWorld = nullptr;

// Registers the step handlers once per engine world and the reset hook once per process; without
// the static flag, hooks would pile up as new instances are made.
void HookIntoEngine() {
  static bool resetHooked = false;
  if (!resetHooked) {
    resetHooked = true;
    // A fresh engine world starts a fresh physics world (and needs the step again).
    World::AddResetHook([] {
      // Forgetting the old world lets the next instance register again, even if the new world were
      // to get the same address.
      steppedWorld = nullptr;
      PhysicsWorld::Reset();
    });
  }
  World& w = World::Current();
  // A physics reset alone makes a new instance inside the same engine world, where the handlers
  // still exist. Registering twice would step twice per tick. The handlers look up Instance() when
  // they run, so they reach the new one.
  if (steppedWorld == &w) return;
  steppedWorld = &w;
  w.AddStepHandler("PhysicsFixedUpdate", [] { PhysicsWorld::Instance().Step(Time::fixedDeltaTime()); });
  // Interpolated bodies are placed once the frame's steps are done, before the update stage.
  w.AddStepHandler("AIUpdate", [] {
    PhysicsWorld::Instance().InterpolateBodies(Time::time() - Time::fixedTime(), Time::fixedDeltaTime());
  });
}

// Gives null for objects without a user pointer, such as the probes of overlap queries; callers
// take null to mean an object that is not the engine's.
const PhysicsObject* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<const PhysicsObject*>(o->getUserPointer()) : nullptr;
}

float ClampLength(float d) {
  // The negated comparison also catches NaN, which becomes 0 like a negative length. Infinity
  // falls through to the maximum.
  if (!(d >= 0.0f)) return 0.0f;
  return d > kMaxRayLength ? kMaxRayLength : d;
}

// Nearest first, and the smaller instance id on equal distances, so the order does not depend on
// how Bullet walks its objects.
bool HitLess(const RaycastHit& a, const RaycastHit& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.colliderRef.instanceId() < b.colliderRef.instanceId();
}

// Keeps the nearest hit of each collider (hits must be sorted), in place.
size_t KeepNearestPerCollider(std::vector<RaycastHit>& hits) {
  // The first n entries are the ones kept. n never passes i, so writing in place overwrites only
  // entries already examined. Sorted hits A 1 m, B 2 m, A 3 m become A 1 m, B 2 m.
  size_t n = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < n; ++j)
      if (hits[j].colliderRef.instanceId() == hits[i].colliderRef.instanceId()) {
        seen = true;
        break;
      }
    if (!seen) hits[n++] = hits[i];
  }
  hits.resize(n);
  return n;
}

// The return value depends on the caller: with a list it is the full count, otherwise the number
// that fitted. Three hits into a buffer of two give 2.
int CopyOut(const std::vector<RaycastHit>& hits, std::span<RaycastHit> out, std::vector<RaycastHit>* all) {
  if (all) *all = hits;
  size_t n = std::min(hits.size(), out.size());
  std::copy_n(hits.begin(), n, out.begin());
  return static_cast<int>(all ? hits.size() : n);
}

// Bullet asks about whole objects, so a body answers with the material of its first solid
// collider. Null means that there is no material, and the callers then use the default one.
const PhysicMaterial* MaterialOf(const btCollisionObject* o) {
  const PhysicsObject* p = ProxyOf(o);
  if (!p) return nullptr;
  const Collider* c = p->kind == PhysicsObject::Kind::Body
                          ? (p->body->solidColliders().empty() ? nullptr : p->body->solidColliders()[0])
                          : p->collider;
  return c && c->sharedMaterial() ? c->sharedMaterial().get() : nullptr;
}

// Of two combine modes the one later in the list wins: average, minimum, multiply, maximum.
float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
  // The numeric values of the enum decide, so renumbering it would change which mode wins. If
  // Multiply wins, 0.4 and 0.5 give 0.2.
  PhysicMaterialCombine m = static_cast<int>(ma) > static_cast<int>(mb) ? ma : mb;
  switch (m) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return a < b ? a : b;
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return a > b ? a : b;
  }
  // Reached only by a value outside the enum, which is treated as an average.
  return (a + b) * 0.5f;
}

const PhysicMaterial& DefaultMaterial() {
  static const PhysicMaterial m("Default");
  return m;
}

// Bullet takes one sliding friction value for a pair, and the dynamic coefficient supplies it.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicMaterial* ma = MaterialOf(a);
  const PhysicMaterial* mb = MaterialOf(b);
  if (!ma) ma = &DefaultMaterial();
  if (!mb) mb = &DefaultMaterial();
  return Combine(ma->dynamicFriction, ma->frictionCombine, mb->dynamicFriction, mb->frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  const PhysicMaterial* ma = MaterialOf(a);
  const PhysicMaterial* mb = MaterialOf(b);
  if (!ma) ma = &DefaultMaterial();
  if (!mb) mb = &DefaultMaterial();
  return Combine(ma->bounciness, ma->bounceCombine, mb->bounciness, mb->bounceCombine);
}

}  // namespace

// Decides which pairs of collision objects Bullet tests at all: the layer matrix, ignored
// pairs, and the rule that pairs without a rigid body or character controller on either
// side never interact (so static level geometry neither collides with nor triggers itself).
class PhysicsFilter : public btOverlapFilterCallback {
 public:
  explicit PhysicsFilter(PhysicsWorld* w) : world_(w) {}
  // Bullet asks when two bounding boxes start to overlap and then keeps the pair, so later changes
  // to layers or ignored pairs take effect only after RefreshPairs.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const PhysicsObject* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const PhysicsObject* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return world_->PairAllowed(*a, *b);
  }

 private:
  PhysicsWorld* world_;
};

// One touching pair of colliders in one step, which may gather points from several Bullet
// manifolds.
struct PhysicsWorld::Contact {
  PairKey key;
  Collider* a = nullptr;  // the collider with the smaller instance id
  Collider* b = nullptr;
  // Also set when either side is a character controller. Such pairs send trigger messages, and
  // their points and impulse stay empty.
  bool trigger = false;
  std::vector<ContactPoint> points;  // as a sees them
  Vector3 impulse;                   // on a
};

struct PhysicsWorld::ContactEvent {
  // A copy of its own, so a callback that changes the contact lists does not pull the data from
  // under the dispatch.
  Contact contact;
  int phase = 0;  // 0 enter, 1 stay, 2 exit
};

PhysicsWorld& PhysicsWorld::Instance() {
  PhysicsWorld*& p = InstancePtr();
  if (!p) {
    // Stored before hooking, so code reached from there that asks for the instance finds this one
    // instead of making a second.
    p = new PhysicsWorld();
    HookIntoEngine();
  }
  return *p;
}

void PhysicsWorld::Reset() {
  // The world stays reachable while it goes, so that what leaves it finds it.
  PhysicsWorld*& p = InstancePtr();
  delete p;
  p = nullptr;
}

// The dynamics world keeps raw pointers to the configuration, dispatcher, broadphase and solver,
// so they are made first and must outlive it.
PhysicsWorld::PhysicsWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  filter_ = std::make_unique<PhysicsFilter>(this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  // Surfaces meet by the engine's material rules rather than Bullet's products.
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  // Like the friction callback, this is a global of Bullet and not a setting of one world.
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
  // Same order every run: no randomised solver order.
  world_->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  // Bit b of row a tells whether layers a and b collide. All bits start set, so every layer meets
  // every other until told otherwise.
  for (auto& row : layerCollides_) row = ~0u;
  hitScratch_.reserve(64);
  overlapScratch_.reserve(64);
  contacts_.reserve(64);
  newContacts_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // Queued queries may still be reading the world, so they finish before anything is taken out of
  // it.
  CompletePendingQueries();
  // Colliders and bodies still alive hold Bullet objects: take them out of this world first.
  for (Collider* c : std::vector<Collider*>(colliders_)) c->DetachFromWorld();
  // Both loops walk copies, because detaching may shorten the original lists.
  for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) b->DetachFromWorld();
  // The pair cache holds a raw pointer to the filter; clearing it keeps the cache from asking a
  // filter that is going away.
  world_->getPairCache()->setOverlapFilterCallback(nullptr);
}

void PhysicsWorld::SetGravity(Vector3 g) {
  if (!IsFinite(g)) {
    Debug::LogError("Physics.gravity: the gravity vector must be finite; kept the previous value");
    return;
  }
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bullet's setGravity hands the new value on only to active bodies, so the bodies are also told
  // one by one.
  for (Rigidbody* b : bodies_) b->GravityChanged();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Layers out of range read as not ignored; the check also keeps the shift below 32 bits.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return ((layerCollides_[a] >> b) & 1u) == 0;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Debug::LogErrorFormat("IgnoreLayerCollision: layer numbers must be between 0 and 31 (got {} and {})", a, b);
    return;
  }
  if (ignore) {
    // Both halves of the matrix are written, so the answer is the same for (a, b) and (b, a).
    layerCollides_[a] &= ~(1u << b);
    layerCollides_[b] &= ~(1u << a);
  } else {
    layerCollides_[a] |= 1u << b;
    layerCollides_[b] |= 1u << a;
  }
  // Pairs that already overlap were judged by the old matrix. Refreshing the objects makes Bullet
  // ask the filter again; colliders without an object of their own are covered by their bodies.
  for (Collider* c : colliders_)
    if (c->collisionObject()) RefreshPairs(c->collisionObject());
  for (Rigidbody* r : bodies_) RefreshPairs(r->collisionObject());
}

// Orders the two ids so that (a, b) and (b, a) share a key. A negative id would become a huge
// unsigned number and sort last, which is fine for lookup and merging; which collider is a
// Contact's a is decided from the ids themselves.
PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider* a, const Collider* b) {
  uint64_t ia = static_cast<uint64_t>(static_cast<int64_t>(a->GetInstanceID()));
  uint64_t ib = static_cast<uint64_t>(static_cast<int64_t>(b->GetInstanceID()));
  return ia < ib ? PairKey{ia, ib} : PairKey{ib, ia};
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Debug::LogError("IgnoreCollision: both colliders must be given");
    return;
  }
  if (a == b) return;
  if (ignore)
    ignoredPairs_.insert(KeyOf(a, b));
  else
    ignoredPairs_.erase(KeyOf(a, b));
  // A collider that is part of a body has no Bullet object of its own, so the body's object is
  // refreshed instead. Colliders out of the world have no pairs to refresh.
  for (Collider* c : {a, b}) {
    if (c->collisionObject() && c->inWorld())
      RefreshPairs(c->collisionObject());
    else if (c->body_ && c->inWorld())
      RefreshPairs(c->body_->collisionObject());
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  if (!a || !b || a == b) return false;
  return ignoredPairs_.count(KeyOf(a, b)) != 0;
}

// Goes from rules about whole objects to rules about colliders: one side must move, parts of the
// same body do not meet, controllers meet only triggers, and at last some pair of colliders must
// pass the layer matrix and the ignore list.
bool PhysicsWorld::PairAllowed(const PhysicsObject& a, const PhysicsObject& b) const {
  auto moving = [](const PhysicsObject& o) {
    return o.kind == PhysicsObject::Kind::Body || o.kind == PhysicsObject::Kind::Controller ||
           (o.kind == PhysicsObject::Kind::Trigger && o.collider->attachedRigidbody());
  };
  if (!moving(a) && !moving(b)) return false;
  // A body's own triggers do not touch the body.
  auto bodyOf = [](const PhysicsObject& o) -> const Rigidbody* {
    return o.kind == PhysicsObject::Kind::Body ? o.body : o.collider->attachedRigidbody();
  };
  const Rigidbody* ra = bodyOf(a);
  // The null check matters: without it, two objects that have no body would count as belonging to
  // the same one.
  if (ra && ra == bodyOf(b)) return false;
  // A character controller meets only triggers: it moves by its own sweeps.
  if (a.kind == PhysicsObject::Kind::Controller && b.kind != PhysicsObject::Kind::Trigger) return false;
  // Two controllers are refused as well, since each demands that the other be a trigger.
  if (b.kind == PhysicsObject::Kind::Controller && a.kind != PhysicsObject::Kind::Trigger) return false;

  // Every collider pair between the two objects; the objects interact when any pair does.
  auto collidersOf = [](const PhysicsObject& o, const Collider* const*& begin, size_t& n, const Collider*& single) {
    // A body lends its own list. For other kinds the caller's variable single serves as a list of
    // one, which must live in the caller because begin still points at it after the lambda
    // returns.
    if (o.kind == PhysicsObject::Kind::Body) {
      begin = o.body->solidColliders().data();
      n = o.body->solidColliders().size();
    } else {
      single = o.collider;
      begin = &single;
      n = 1;
    }
  };
  const Collider* const* ca;
  const Collider* const* cb;
  size_t na = 0, nb = 0;
  const Collider* sa = nullptr;
  const Collider* sb = nullptr;
  collidersOf(a, ca, na, sa);
  collidersOf(b, cb, nb, sb);
  // For example, a body with colliders on layers 0 and 8 is admitted against a wall on layer 3 as
  // long as either 0 or 8 collides with 3.
  for (size_t i = 0; i < na; ++i)
    for (size_t j = 0; j < nb; ++j)
      if (LayersCollide(ca[i]->layer(), cb[j]->layer()) && !GetIgnoreCollision(ca[i], cb[j])) return true;
  return false;
}

// Folds the new handle into the one already held, so that a single Complete waits for all queued
// queries.
void PhysicsWorld::AddPendingQueries(JobHandle h) {
  pendingQueries_ = hasPendingQueries_ ? JobHandle::CombineDependencies(pendingQueries_, h) : h;
  hasPendingQueries_ = true;
}

void PhysicsWorld::CompletePendingQueries() {
  if (!hasPendingQueries_) return;
  // Cleared before waiting, so a call made again from within Complete returns at once.
  hasPendingQueries_ = false;
  pendingQueries_.Complete();
  pendingQueries_ = JobHandle();
}

void PhysicsWorld::AddObject(btCollisionObject* object, bool isRigidBody) {
  // Workers walk the broadphase trees, which the insertion below changes.
  CompletePendingQueries();
  // Bullet's own group and mask are left wide open here: pairs are decided by PhysicsFilter and
  // queries by their own needsCollision.
  if (isRigidBody)
    world_->addRigidBody(static_cast<btRigidBody*>(object), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
  else
    world_->addCollisionObject(object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::RemoveObject(btCollisionObject* object, bool isRigidBody) {
  CompletePendingQueries();
  // Bullet's dynamics world keeps rigid bodies in a list of its own, so they need the matching
  // removal call.
  if (isRigidBody)
    world_->removeRigidBody(static_cast<btRigidBody*>(object));
  else
    world_->removeCollisionObject(object);
}

void PhysicsWorld::RefreshPairs(btCollisionObject* object) {
  CompletePendingQueries();
  // An object outside the world has no broadphase handle, and so no pairs to judge again.
  if (object && object->getBroadphaseHandle()) world_->refreshBroadphaseProxy(object);
}

void PhysicsWorld::AddCollider(Collider* c) {
  // Keeps each collider once and in the order of adding, so loops over the list run in a
  // repeatable order and do not handle a collider twice.
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}
void PhysicsWorld::RemoveCollider(Collider* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}
void PhysicsWorld::AddBody(Rigidbody* b) {
  if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
}
void PhysicsWorld::RemoveBody(Rigidbody* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
}

void PhysicsWorld::SyncTransforms() {
  // Queued queries read the poses that are about to change.
  CompletePendingQueries();
  for (Rigidbody* b : bodies_) b->SyncFromTransform();
  for (Collider* c : colliders_) c->SyncFromTransform();
}

// The child index selects one of a body's solid colliders, so that list must keep the order of the
// body's child shapes. An index outside it, such as -1, falls back to the first. Other kinds of
// object ignore the index, so the triangle number of a mesh does no harm.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  const PhysicsObject* p = ProxyOf(object);
  if (!p) return nullptr;
  if (p->kind != PhysicsObject::Kind::Body) return p->collider;
  const auto& children = p->body->solidColliders();
  if (children.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(children.size())) return children[childIndex];
  return children[0];
}

bool PhysicsWorld::Accepts(const Collider* c, QueryFilter f) const {
  if (!c || !c->inWorld()) return false;
  if (c->isTrigger() && !f.hitTriggers) return false;
  // The layer as last synced: workers read this while the main thread may change objects.
  int layer = c->layer_;
  // Checking the range first keeps the shift valid. With the mask 1 << 8, layer 8 leaves 1 after
  // the shift and passes, while layer 0 leaves 0.
  return layer >= 0 && layer < kLayerCount && ((static_cast<uint32_t>(f.layerMask) >> layer) & 1u) != 0;
}

void PhysicsWorld::Step(float dt) {
  // The negated comparison refuses NaN along with zero and negative times.
  if (!(dt > 0.0f) || !std::isfinite(dt)) {
    Debug::LogErrorFormat("Physics step refused: the step must be a positive finite time (got {})", dt);
    return;
  }
  // Guards against code called during the step, such as a body's PreStep, that tries to start
  // another.
  if (stepping_) {
    Debug::LogError("Physics step refused: a step is already running");
    return;
  }
  CompletePendingQueries();
  stepping_ = true;
  lastDt_ = dt;
  SyncTransforms();
  for (Rigidbody* b : bodies_) b->PreStep(dt);
  // PreStep may have moved bodies since the sync above, so the colliders attached to them are
  // synced once more before Bullet runs.
  for (Collider* c : colliders_)
    if (c->attachedRigidbody()) c->SyncFromTransform();
  // With 0 substeps Bullet advances once by exactly dt, instead of cutting the time into fixed
  // pieces and carrying a remainder over.
  world_->stepSimulation(dt, 0, dt);
  for (Rigidbody* b : bodies_) b->PostStep(dt);
  // Triggers that ride on bodies follow them.
  for (Collider* c : colliders_)
    if (c->attachedRigidbody()) c->SyncFromTransform();
  // Cleared before contacts are reported, so that queries made in message callbacks may sync
  // transforms again.
  stepping_ = false;
  ReportContacts(dt);
}

// ahead is how far the frame time has run past the last fixed step: 0.005 s past a step of 0.02 s
// is a quarter of a step.
void PhysicsWorld::InterpolateBodies(float ahead, float step) {
  for (Rigidbody* b : bodies_) b->Interpolate(ahead, step);
}

// Collects this step's contacts from Bullet's manifolds, sorts them, compares them with the last
// step's and only then sends messages. A callback may remove colliders, so nothing is sent while
// the manifolds or lists are being read.
void PhysicsWorld::ReportContacts(float dt) {
  // The point lists of the contacts two steps old go back to the spares, for this step's.
  for (Contact& c : newContacts_) {
    // Clearing keeps the memory of the list, so a later contact can fill it without allocating.
    c.points.clear();
    sparePoints_.push_back(std::move(c.points));
  }
  newContacts_.clear();
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    // Bullet can keep a manifold for a pair whose bounding boxes overlap while the shapes
    // themselves have no contact.
    if (np == 0) continue;
    // Touching: a point at (or inside) the surface, or one the solver pushed on (Bullet acts
    // on points slightly apart, so a body can be stopped before it reaches the surface).
    auto touches = [](const btManifoldPoint& p) {
      return p.getDistance() <= kTouchDistance || p.getAppliedImpulse() > 0.0f;
    };
    bool touching = false;
    for (int k = 0; k < np; ++k)
      if (touches(m->getContactPoint(k))) {
        touching = true;
        break;
      }
    if (!touching) continue;
    // The indices of the first point name the two colliders, and all points of the manifold are
    // filed under that pair.
    const btManifoldPoint& p0 = m->getContactPoint(0);
    Collider* ca = ColliderOf(m->getBody0(), p0.m_index0);
    Collider* cb = ColliderOf(m->getBody1(), p0.m_index1);
    if (!ca || !cb || ca == cb || !ca->inWorld() || !cb->inWorld()) continue;
    bool swap = ca->GetInstanceID() > cb->GetInstanceID();
    PairKey key = KeyOf(ca, cb);
    // One pair of colliders can turn up in several manifolds. They share one Contact, so a pair
    // gets one event per step.
    auto it = std::find_if(newContacts_.begin(), newContacts_.end(), [&](const Contact& c) { return c.key == key; });
    if (it == newContacts_.end()) {
      Contact c;
      c.key = key;
      c.a = swap ? cb : ca;
      c.b = swap ? ca : cb;
      c.trigger = ca->isTrigger() || cb->isTrigger() || ca->IsController() || cb->IsController();
      if (!sparePoints_.empty()) {
        c.points = std::move(sparePoints_.back());
        sparePoints_.pop_back();
      }
      newContacts_.push_back(std::move(c));
      it = newContacts_.end() - 1;
    }
    // Trigger messages carry only the other collider, so there is no need to gather points.
    if (it->trigger) continue;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (!touches(p)) continue;
      // Bullet's normal points from body 1 to body 0.
      Vector3 normalTo0 = FromBt(p.m_normalWorldOnB);
      ContactPoint cp;
      cp.point = FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
      // The normal points towards a in both cases: a is body 0 unless the pair was swapped, and
      // then the normal is turned round.
      cp.normal = swap ? -normalTo0 : normalTo0;
      cp.separation = p.getDistance();
      cp.thisCollider = it->a;
      cp.otherCollider = it->b;
      it->points.push_back(cp);
      // Adds up the pushes of all touching points along their normals; sideways friction is not
      // part of the sum.
      it->impulse += cp.normal * p.getAppliedImpulse();
    }
  }
  // The merge below needs both lists sorted the same way. Sorting by key also frees the message
  // order from the order of Bullet's manifolds.
  std::sort(newContacts_.begin(), newContacts_.end(), [](const Contact& x, const Contact& y) {
    return x.key.a != y.key.a ? x.key.a < y.key.a : x.key.b < y.key.b;
  });

  // Merge the old and new sorted sets into enter, stay and exit events. The events are copied
  // into slots kept from earlier steps, whose point lists keep their room.
  size_t count = 0;
  auto add = [&](const Contact& c, int phase) {
    // count marks the end of this step's events, not events_.size(): slots beyond it are left over
    // from busier steps.
    if (count == events_.size()) events_.emplace_back();
    ContactEvent& e = events_[count++];
    e.contact = c;
    e.phase = phase;
  };
  size_t i = 0, j = 0;
  auto less = [](const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
  // With pairs P, Q held from the last step and Q, R found now, in key order, P becomes an exit, Q
  // a stay and R an enter.
  while (i < contacts_.size() || j < newContacts_.size()) {
    if (j >= newContacts_.size() || (i < contacts_.size() && less(contacts_[i].key, newContacts_[j].key))) {
      add(contacts_[i++], 2);
    } else if (i >= contacts_.size() || less(newContacts_[j].key, contacts_[i].key)) {
      add(newContacts_[j++], 0);
    } else {
      // A stay takes the new contact, so its points and impulse are those of this step.
      add(newContacts_[j++], 1);
      ++i;
    }
  }
  // Swapped before any message goes out, so that EndContactsOf, if a callback leads to it,
  // searches the current contacts. The old list waits in newContacts_ to give up its point lists
  // next step.
  std::swap(contacts_, newContacts_);
  // Controllers count as awake because they have no sleeping body to go by; a collider with
  // neither leaves the decision to the other side.
  auto awake = [](const Collider* c) {
    if (c->IsController()) return true;
    const Rigidbody* rb = c->attachedRigidbody();
    return rb && !rb->IsSleeping();
  };
  for (size_t k = 0; k < count; ++k) {
    ContactEvent& e = events_[k];
    // A callback may have taken either collider out of the world; its contacts ended then.
    if (e.phase != 2 && (!e.contact.a->inWorld() || !e.contact.b->inWorld())) continue;
    // Resting contacts of sleeping bodies stay, but do not report every step.
    if (e.phase == 1 && !awake(e.contact.a) && !awake(e.contact.b)) continue;
    DispatchPair(e.contact, e.phase);
  }
}

// Sends one event to both colliders, a first. Trigger pairs learn only who the other is; solid
// pairs get a Collision described from the receiver's side.
void PhysicsWorld::DispatchPair(Contact& c, int phase) {
  if (c.trigger) {
    // A pair reports only when one side moves with a body or is a character controller.
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? c.a : c.b;
      Collider* other = side == 0 ? c.b : c.a;
      if (phase == 0)
        self->SendTrigger(TriggerMessage::Enter, other);
      else if (phase == 1)
        self->SendTrigger(TriggerMessage::Stay, other);
      else
        self->SendTrigger(TriggerMessage::Exit, other);
    }
    return;
  }
  // The collision of this nesting level, kept between steps so its point list keeps its room.
  if (dispatchDepth_ == collisionScratch_.size()) collisionScratch_.emplace_back();
  Collision& col = collisionScratch_[dispatchDepth_];
  // A handler can cause another dispatch, for instance when a removed collider ends its contacts.
  // That one uses the next slot, so the Collision being delivered here is left alone.
  ++dispatchDepth_;
  // Lowers the depth however the function is left, also when a handler throws.
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{dispatchDepth_};
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? c.a : c.b;
    Collider* other = side == 0 ? c.b : c.a;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    // Velocities from before the step, because afterwards the solver has already changed them to
    // answer the impact.
    Vector3 vSelf = self->attachedRigidbody() ? self->attachedRigidbody()->velocityBeforeStep() : Vector3::zero;
    Vector3 vOther = col.rigidbody ? col.rigidbody->velocityBeforeStep() : Vector3::zero;
    // A crate falling at (0, -5, 0) onto a fixed floor receives (0, -5, 0); the floor receives (0,
    // 5, 0).
    col.relativeVelocity = vSelf - vOther;
    col.impulse = side == 0 ? c.impulse : -c.impulse;
    // Copied afresh for each side, since the stored points are as a sees them. For b the normals
    // are turned and the two colliders trade places.
    col.contacts = c.points;
    if (side == 1)
      for (ContactPoint& p : col.contacts) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
      }
    self->SendCollision(phase == 0   ? CollisionMessage::Enter
                        : phase == 1 ? CollisionMessage::Stay
                                     : CollisionMessage::Exit,
                        col);
  }
}

// The contacts leave the list before the first exit message, because a handler may come back here
// and change the list. As they are gone, the next step does not report the same exit again.
void PhysicsWorld::EndContactsOf(Collider* c) {
  std::vector<Contact> ended;
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    if (it->a == c || it->b == c) {
      ended.push_back(std::move(*it));
      it = contacts_.erase(it);
    } else {
      ++it;
    }
  }
  for (Contact& e : ended) DispatchPair(e, 2);
}

// ---- Queries ----

namespace {

// For a body made of several shapes Bullet puts the child index into m_triangleIndex. Without
// shape info, -1 sends ColliderOf to its fallback.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Whether a query with this filter can hit anything of the object behind a broadphase proxy:
// a body is worth testing when any of its solid colliders passes the filter.
bool QueryMayHit(const PhysicsWorld* w, const QueryFilter& f, btBroadphaseProxy* proxy) {
  const PhysicsObject* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
  if (!p) return false;
  if (p->kind == PhysicsObject::Kind::Body) {
    for (const Collider* c : p->body->solidColliders())
      if (w->Accepts(c, f)) return true;
    return false;
  }
  return w->Accepts(p->collider, f);
}

// Turns Bullet's ray results into hits. The fraction returned tells Bullet how far it still has to
// look: left unchanged, it goes on along the whole ray; lowered, it may skip what lies beyond.
struct RayCollector : btCollisionWorld::RayResultCallback {
  const PhysicsWorld* w;
  QueryFilter f;
  std::vector<RaycastHit>* hits;
  btVector3 from, to;
  float length;
  bool closestOnly;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryMayHit(w, f, proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = w->ColliderOf(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
    // Checked again although needsCollision passed: a body is tested when any of its colliders
    // qualifies, and this hit may be on another one.
    if (!w->Accepts(c, f)) return m_closestHitFraction;
    RaycastHit h;
    h.colliderRef = c;
    // Bullet measures along the ray from 0 to 1, so a fraction of 0.045 on a 100 m ray is 4.5 m.
    h.distance = r.m_hitFraction * length;
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    // Despite its name, m_hitNormalLocal may already be in world space; only otherwise is it
    // turned by the object's rotation.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = FromBt(n.normalized());
    h.triangleIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (closestOnly) {
      if (hits->empty() || HitLess(h, (*hits)[0])) {
        hits->resize(1);
        (*hits)[0] = h;
      }
      // Keep looking at hits as near as this one, so ties go to the smaller instance id.
      m_closestHitFraction = std::min<btScalar>(1.0f, r.m_hitFraction * 1.0001f + 1e-6f);
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;
    }
    hits->push_back(h);
    return m_closestHitFraction;
  }
};

// Gathers every accepted hit of a sweep. The fraction is never lowered, so nothing farther along
// is cut off, and the nearest is found later by sorting.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld* w;
  QueryFilter f;
  std::vector<RaycastHit>* hits;
  const std::vector<Collider*>* atStart;  // overlapped where the sweep starts: never reported
  float length;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryMayHit(w, f, proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Collider* c = w->ColliderOf(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
    if (!w->Accepts(c, f)) return m_closestHitFraction;
    // Returning the unchanged fraction matters here: a hit at distance 0 on a collider that is
    // passed over must not hide what lies behind it.
    if (std::find(atStart->begin(), atStart->end(), c) != atStart->end()) return m_closestHitFraction;
    RaycastHit h;
    h.colliderRef = c;
    h.distance = r.m_hitFraction * length;
    // Used as it comes, because in sweeps Bullet fills m_hitPointLocal with a world position
    // despite the name.
    h.point = FromBt(r.m_hitPointLocal);
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = FromBt(n.normalized());
    hits->push_back(h);
    return m_closestHitFraction;
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld* w;
  QueryFilter f;
  const btCollisionObject* self;
  std::vector<Collider*>* out;
  bool firstOnly;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Bullet's contact test cannot be stopped midway, so once something is found the remaining
    // objects are turned away before their shapes are tested.
    if (firstOnly && !out->empty()) return false;
    const PhysicsObject* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!p) return false;
    if (p->kind == PhysicsObject::Kind::Body) {
      for (const Collider* c : p->body->solidColliders())
        if (w->Accepts(c, f)) return true;
      return false;
    }
    return w->Accepts(p->collider, f);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points that are still slightly apart; only those within this small
    // tolerance count as an overlap.
    if (cp.getDistance() > 1e-5f) return 0;
    // The probe can arrive as either of the two objects, so the collider is looked up on the other
    // side.
    bool otherIs1 = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* ow = otherIs1 ? w1 : w0;
    int index = otherIs1 ? i1 : i0;
    // A shape that carries its collider in the user pointer answers directly; otherwise the child
    // index decides.
    Collider* c = static_cast<Collider*>(ow->getCollisionShape()->getUserPointer());
    if (!c) c = w->ColliderOf(ow->getCollisionObject(), index);
    if (!w->Accepts(c, f)) return 0;
    // A collider can report several points but is listed once.
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

}  // namespace

// Shared start of the ray and shape casts. False means that nothing can be hit: the direction is
// zero or the length is zero or negative.
bool PhysicsWorld::BeginCast(Vector3 dir, float maxDistance, Vector3& d, float& len) {
  d = dir.normalized();
  len = ClampLength(maxDistance);
  if (d == Vector3::zero || len <= 0.0f) return false;
  // Not during a step, when the poses belong to the running simulation.
  if (!stepping_ && autoSyncTransforms) SyncTransforms();
  hitScratch_.clear();
  return true;
}

int PhysicsWorld::FinishCast(std::span<RaycastHit> out, std::vector<RaycastHit>* all) {
  // Sorting comes first because dropping repeats keeps the first entry of each collider, and a
  // short buffer must lose the farthest hits.
  std::sort(hitScratch_.begin(), hitScratch_.end(), HitLess);
  KeepNearestPerCollider(hitScratch_);
  return CopyOut(hitScratch_, out, all);
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, QueryFilter f, std::span<RaycastHit> out,
                             std::vector<RaycastHit>* all) {
  if (all) all->clear();
  // Only NaN is refused as a distance; infinity is allowed here and cut to the maximum ray length
  // in BeginCast.
  if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(maxDistance)) {
    Debug::LogError("Physics ray cast refused: origin, direction and distance must be finite numbers");
    return 0;
  }
  Vector3 d;
  float len = 0.0f;
  if (!BeginCast(dir, maxDistance, d, len)) return 0;
  RayCollector cb;
  cb.w = this;
  cb.f = f;
  cb.hits = &hitScratch_;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + d * len);
  cb.length = len;
  // With one slot and no list, only the nearest hit can be returned, so Bullet may skip what lies
  // beyond it.
  cb.closestOnly = !all && out.size() == 1;
  world_->rayTest(cb.from, cb.to, cb);
  return FinishCast(out, all);
}

int PhysicsWorld::ShapeCastAll(const btConvexShape& shape, Vector3 origin, Quaternion rotation, Vector3 dir,
                               float maxDistance, QueryFilter f, std::span<RaycastHit> out,
                               std::vector<RaycastHit>* all) {
  if (all) all->clear();
  if (!IsFinite(origin) || !IsFinite(dir) || !IsFinite(rotation) || std::isnan(maxDistance)) {
    Debug::LogError("Physics shape cast refused: origin, direction, rotation and distance must be finite numbers");
    return 0;
  }
  Vector3 d;
  float len = 0.0f;
  if (!BeginCast(dir, maxDistance, d, len)) return 0;
  Quaternion r = rotation.normalized();
  // Bullet reports a shape that starts inside a collider as a hit at distance 0 (or not at
  // all, depending on the pair); the engine's sweeps never report what they start in, so the
  // colliders overlapped at the start pose are gathered first and passed over.
  sweepStartScratch_.clear();
  // Never added to the world: it only lends the shape a pose for the contact test.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
  probe.setWorldTransform(ToBt(origin, r));
  OverlapCollector start;
  start.w = this;
  start.f = f;
  start.self = &probe;
  start.out = &sweepStartScratch_;
  start.firstOnly = false;
  world_->contactTest(&probe, start);
  SweepCollector cb;
  cb.w = this;
  cb.f = f;
  cb.hits = &hitScratch_;
  cb.atStart = &sweepStartScratch_;
  cb.length = len;
  // Both ends have the same rotation, so the shape slides without turning.
  world_->convexSweepTest(&shape, ToBt(origin, r), ToBt(origin + d * len, r), cb, 0.0f);
  return FinishCast(out, all);
}

int PhysicsWorld::Overlap(const btCollisionShape& shape, Vector3 position, Quaternion rotation, QueryFilter f,
                          std::span<Collider*> out, std::vector<Collider*>* all, bool firstOnly) {
  if (all) all->clear();
  if (!IsFinite(position) || !IsFinite(rotation)) {
    Debug::LogError("Physics overlap refused: position and rotation must be finite numbers");
    return 0;
  }
  if (!stepping_ && autoSyncTransforms) SyncTransforms();
  overlapScratch_.clear();
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(ToBt(position, rotation.normalized()));
  OverlapCollector cb;
  cb.w = this;
  cb.f = f;
  cb.self = &probe;
  cb.out = &overlapScratch_;
  cb.firstOnly = firstOnly;
  world_->contactTest(&probe, cb);
  // The order by id makes the result repeatable and decides which colliders a short buffer keeps.
  std::sort(overlapScratch_.begin(), overlapScratch_.end(),
            [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  if (all) *all = overlapScratch_;
  size_t n = std::min(overlapScratch_.size(), out.size());
  std::copy_n(overlapScratch_.begin(), n, out.begin());
  return static_cast<int>(all ? overlapScratch_.size() : n);
}

namespace {

// Walks the broadphase trees on the calling thread only (no shared traversal stacks).
struct ThreadSafeRay : btDbvt::ICollide {
  const PhysicsWorld* w;
  QueryFilter f;
  btTransform from, to;
  float length;
  // The caller's hit, written only when something nearer turns up, so it stays untouched if the
  // ray finds nothing.
  RaycastHit* best;
  bool found = false;

  std::vector<RaycastHit>* local;

  // Called for tree leaves whose bounding box the ray crosses. Tests the ray exactly against that
  // one object and keeps the better of its hit and the best so far.
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    local->clear();
    RayCollector cb;
    cb.w = w;
    cb.f = f;
    cb.hits = local;
    cb.from = from.getOrigin();
    cb.to = to.getOrigin();
    cb.length = length;
    cb.closestOnly = true;
    // rayTestSingle does no filtering of its own, so the filter has to be asked here.
    if (!cb.needsCollision(proxy)) return;
    btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(), cb);
    // Uses the same order as the main-thread casts, so equal distances go to the smaller id here
    // too.
    if (!local->empty() && (!found || HitLess((*local)[0], *best))) {
      *best = (*local)[0];
      found = true;
    }
  }
};

}  // namespace

// Uses no scratch members of the world, does not sync and logs nothing, so several workers can
// cast at the same time. This holds only while the world stands still, which is why changes to it
// call CompletePendingQueries first.
bool PhysicsWorld::RaycastClosestThreadSafe(Vector3 origin, Vector3 dir, float maxDistance, QueryFilter f,
                                            RaycastHit& hit) const {
  if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(maxDistance)) return false;
  Vector3 d = dir.normalized();
  float len = ClampLength(maxDistance);
  if (d == Vector3::zero || len <= 0.0f) return false;
  // One slot of scratch per thread, grown once.
  thread_local std::vector<RaycastHit> scratch = [] {
    std::vector<RaycastHit> v;
    v.reserve(4);
    return v;
  }();
  ThreadSafeRay ray;
  ray.local = &scratch;
  ray.w = this;
  ray.f = f;
  ray.from = btTransform(btQuaternion::getIdentity(), ToBt(origin));
  ray.to = btTransform(btQuaternion::getIdentity(), ToBt(origin + d * len));
  ray.length = len;
  ray.best = &hit;
  auto* bp = static_cast<btDbvtBroadphase*>(broadphase_.get());
  // Bullet's broadphase keeps two trees, one for objects that moved lately and one for settled
  // ones, so both are searched. An empty tree has no root.
  for (int s = 0; s < 2; ++s)
    if (bp->m_sets[s].m_root) btDbvt::rayTest(bp->m_sets[s].m_root, ray.from.getOrigin(), ray.to.getOrigin(), ray);
  return ray.found;
}

}  // namespace engine
