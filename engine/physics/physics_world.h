#pragma once
// The one physics world of the game, over Bullet: every enabled collider of every loaded
// scene lives here. Internal to the physics module; game code uses Physics, Collider,
// Rigidbody and CharacterController.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/jobs/job_handle.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/raycast_hit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btTransform;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;

// What Bullet keeps in a collision object's user pointer.
struct PhysicsObject {
  enum class Kind { Static, Trigger, Body, Controller };
  Kind kind = Kind::Static;
  Collider* collider = nullptr;  // Static, Trigger and Controller objects
  Rigidbody* body = nullptr;     // Body objects (their colliders are the compound's children)
};

inline constexpr int kLayerCount = 32;

struct QueryFilter {
  int layerMask = ~0;
  bool hitTriggers = true;
};

class PhysicsWorld {
 public:
  static PhysicsWorld& Instance();
  // Throws the world away (every collider and body is dropped from it) and starts afresh.
  static void Reset();

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  btDiscreteDynamicsWorld* world() { return world_.get(); }

  // Settings.
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  bool queriesHitTriggers = true;
  bool autoSyncTransforms = false;
  bool GetIgnoreLayerCollision(int a, int b) const;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;
  bool LayersCollide(int a, int b) const { return !GetIgnoreLayerCollision(a, b); }

  // Registration (colliders and bodies call these as they are enabled and disabled).
  void AddObject(btCollisionObject* object, bool isRigidBody);
  void RemoveObject(btCollisionObject* object, bool isRigidBody);
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void AddController(CharacterController* c);
  void RemoveController(CharacterController* c);
  // Re-filters the pairs of an object (after a layer or ignore change).
  void RefreshPairs(btCollisionObject* object);

  // Brings every collider and body to its transform's pose.
  void SyncTransforms();
  // One fixed step: sync, forces, solve, write poses back, report contacts.
  void Step(float dt);
  // Places the transforms of interpolated bodies between steps.
  void InterpolateBodies(float ahead, float step);

  // Queries, ordered by distance then instance id. `out` may be smaller than the number of
  // hits: the nearest ones are kept. Returns the number written.
  int RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, QueryFilter f, std::span<RaycastHit> out,
                 std::vector<RaycastHit>* all = nullptr);
  // A shape cast leaves out every collider the shape already overlaps at its start pose.
  int ShapeCastAll(const btConvexShape& shape, Vector3 origin, Quaternion rotation, Vector3 dir, float maxDistance,
                   QueryFilter f, std::span<RaycastHit> out, std::vector<RaycastHit>* all = nullptr);
  int Overlap(const btCollisionShape& shape, Vector3 position, Quaternion rotation, QueryFilter f,
              std::span<Collider*> out, std::vector<Collider*>* all = nullptr, bool firstOnly = false);
  // Ray test safe to run on worker threads while the main thread waits: touches no shared
  // scratch state.
  bool RaycastClosestThreadSafe(Vector3 origin, Vector3 dir, float maxDistance, QueryFilter f, RaycastHit& hit) const;

  // Whether a query sees this collider.
  bool Accepts(const Collider* c, QueryFilter f) const;
  QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction q) const {
    return {layerMask,
            q == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers : q == QueryTriggerInteraction::Collide};
  }
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
  bool PairAllowed(const PhysicsObject& a, const PhysicsObject& b) const;

  // Batched casts that may still run on workers; completed before the world changes.
  void AddPendingQueries(JobHandle h);
  void CompletePendingQueries();

  // Drops every contact of a collider that is leaving the world and tells the other side.
  void EndContactsOf(Collider* c);

  const std::vector<Collider*>& colliders() const { return colliders_; }
  float lastStepDelta() const { return lastDt_; }

 private:
  // The start and end shared by ray and shape casts: the cast's unit direction and length
  // (false when there is nothing to cast), and the sorted, per-collider nearest hits copied out.
  bool BeginCast(Vector3 dir, float maxDistance, Vector3& d, float& len);
  int FinishCast(std::span<RaycastHit> out, std::vector<RaycastHit>* all);
  struct PairKey {
    uint64_t a, b;  // instance ids, a < b
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
  };
  struct Contact;

  void ReportContacts(float dt);
  void DispatchPair(Contact& c, int phase);
  static PairKey KeyOf(const Collider* a, const Collider* b);

  std::unique_ptr<btCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  uint32_t layerCollides_[kLayerCount];
  std::unordered_set<PairKey, PairKeyHash> ignoredPairs_;

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<CharacterController*> controllers_;

  std::vector<Contact> contacts_;     // touching pairs after the last step, sorted by key
  std::vector<Contact> newContacts_;  // scratch of a step
  // Kept between steps so that reporting steady contacts allocates nothing: the point lists of
  // contacts no longer listed, the step's enter, stay and exit events (each a copy of its
  // contact, since a callback may end contacts meanwhile), and a collision to fill per nesting
  // level of dispatch (a callback may take a collider out of the world, which reports its
  // contacts' ends at once).
  struct ContactEvent;
  std::vector<std::vector<ContactPoint>> sparePoints_;
  std::vector<ContactEvent> events_;
  std::deque<Collision> collisionScratch_;
  size_t dispatchDepth_ = 0;
  std::vector<RaycastHit> hitScratch_;
  std::vector<Collider*> overlapScratch_;
  std::vector<Collider*> sweepStartScratch_;  // what a sweep overlaps where it starts
  float lastDt_ = 0.02f;
  bool stepping_ = false;
  JobHandle pendingQueries_;
  bool hasPendingQueries_ = false;
  friend class PhysicsFilter;
};

}  // namespace engine
