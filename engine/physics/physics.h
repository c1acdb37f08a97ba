#pragma once
// The engine's physics queries and settings. One world holds the colliders of every loaded
// scene; the frame loop steps it at the fixed delta time ("PhysicsFixedUpdate"), and a test
// can step it directly with Simulate.
//
// Every query takes a layer mask and a trigger rule, and reports its results ordered by
// distance, ties by the collider's instance id (overlaps by instance id), so runs repeat.
// The forms that take a buffer write at most its size (the nearest results) and return how
// many they wrote; they allocate nothing once the world's scratch space has grown.
//
// Contacts: a pair of colliders reports (trigger enter, stay and exit, or collision enter,
// stay and exit) only when one side moves with a rigid body (kinematic ones too) or is a
// character controller; two static colliders never report, so level geometry does not set off
// the volumes of a scene as it loads. Messages go to the components of each collider's object
// and, for a collider riding on a body of another object, of the body's object too.
//
// A collider that is disabled, destroyed, or whose object is deactivated while touching ends
// its contacts at once: the other side receives the exit (trigger or collision) with it, while
// the leaving collider still reads as it was. The leaving collider's own object hears the exit
// too when it stays active (only the collider was switched off); an object that is being
// deactivated or destroyed at the end of the frame does not. So a volume that tracks only
// "something is inside" goes back to outside when its last visitor is switched off or
// destroyed, exactly as if it had walked out, instead of staying inside for good.
// (DestroyImmediate disables components before it marks the object, so there the leaving
// object's own components hear the exit as well.)
//
// Transforms: a step first brings every collider and body to its transform, and writes moved
// bodies back to theirs. Queries see transforms moved since then only after SyncTransforms
// (or with autoSyncTransforms on), as in the engine.

#include <span>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;

  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  // The default for queries given QueryTriggerInteraction::UseGlobal (true to start with).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Whether every query first brings the world to the transforms (false to start with, as in
  // the engine). Off, a collider whose transform moved is seen by queries from the next step,
  // SyncTransforms call or character-controller move; new and re-enabled colliders are seen
  // at once. On, every query pays for a pass over all colliders.
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool sync);

  // The layer collision matrix. Content sets it with SetLayerCollisionMatrix: bit b of
  // rows[a] set means layers a and b collide (the matrix is made symmetric).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  static void SetLayerCollisionMatrix(std::span<const uint32_t> rows);
  // Two colliders that never collide nor trigger each other (until restored).
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);

  // One physics step of `step` seconds: sync transforms, solve, write bodies back, report.
  static void Simulate(float step);
  // Brings the world to the transforms' current poses (queries do this themselves).
  static void SyncTransforms();
  // Drops the world with everything in it (the engine's reset between tests does this).
  static void Reset();

  using Q = QueryTriggerInteraction;

  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                            int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                             Q q = Q::UseGlobal);
  static bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                       Q q = Q::UseGlobal);

  // Sweeps (sphere, capsule and box casts) never report a collider that the shape already
  // overlaps where it starts, wherever it would leave it; the colliders beyond are reported as
  // usual. Code that must know about such a collider asks an overlap query at the start (the
  // bird's obstacle sensing does). A concave mesh is a surface: a shape inside its closed hull
  // that touches none of its triangles does not overlap it, and sweeps into it from within.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance = Mathf::Infinity,
                                               int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
  static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                                Q q = Q::UseGlobal);
  // A capsule between the centres of its two caps, point1 and point2.
  static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                          Q q = Q::UseGlobal);
  static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                      Quaternion orientation = Quaternion::identity, float maxDistance = Mathf::Infinity,
                      int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);

  static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                                              Q q = Q::UseGlobal);
  static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers, Q q = Q::UseGlobal);
  static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                           Quaternion orientation = Quaternion::identity, int layerMask = AllLayers,
                                           Q q = Q::UseGlobal);
  static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation = Quaternion::identity, int layerMask = AllLayers,
                                Q q = Q::UseGlobal);
  static bool CheckSphere(Vector3 position, float radius, int layerMask = DefaultRaycastLayers, Q q = Q::UseGlobal);
};

}  // namespace engine
