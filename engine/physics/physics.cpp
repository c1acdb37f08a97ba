/*
 * Forwards the static physics calls to the single PhysicsWorld, adding argument checks, Bullet
 * shapes and the choice of where results go. A shape query checks its sizes, builds its shape on
 * the stack for the length of the call, and passes it on with a filter that MakeFilter makes from
 * the layer mask and trigger rule. Results land in the caller's span or, when the span passed is
 * empty, in a vector given by pointer. The casts that report a single hit pass a span of one
 * element and copy it out only if something was found.
 */
#include "engine/physics/physics.h"

#include <btBulletCollisionCommon.h>

#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

PhysicsWorld& W() { return PhysicsWorld::Instance(); }

// NaN fails the first comparison and infinity the second, so neither reaches a Bullet shape. A
// refusal is logged here, and the caller then returns its empty result.
bool ValidRadius(float r, const char* query) {
  if (r > 0.0f && std::isfinite(r)) return true;
  Debug::LogErrorFormat("Physics.{} refused: the radius {} must be above zero and finite", query, r);
  return false;
}

// A flat box is accepted: (1, 0, 1) passes, while (0, 0, 0) and (-1, 1, 1) are refused.
bool ValidExtents(Vector3 h, const char* query) {
  if (IsFinite(h) && h.x >= 0.0f && h.y >= 0.0f && h.z >= 0.0f && (h.x > 0.0f || h.y > 0.0f || h.z > 0.0f)) return true;
  Debug::LogErrorFormat("Physics.{} refused: half extents ({}, {}, {}) make no box", query, h.x, h.y, h.z);
  return false;
}

// With no result, hit keeps whatever the caller had in it, so it means something only after a true
// return.
bool First(int n, std::span<RaycastHit> one, RaycastHit& hit) {
  if (n <= 0) return false;
  hit = one[0];
  return true;
}

}  // namespace

Vector3 Physics::gravity() { return W().gravity(); }
void Physics::SetGravity(Vector3 g) { W().SetGravity(g); }
bool Physics::queriesHitTriggers() { return W().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { W().queriesHitTriggers = hit; }

bool Physics::autoSyncTransforms() { return W().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool sync) { W().autoSyncTransforms = sync; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { W().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return W().GetIgnoreLayerCollision(a, b); }

void Physics::SetLayerCollisionMatrix(std::span<const uint32_t> rows) {
  if (rows.size() > static_cast<size_t>(kLayerCount)) {
    Debug::LogErrorFormat("Layer collision matrix has {} rows; only the first 32 are used", rows.size());
    rows = rows.first(kLayerCount);
  }
  // A pair collides only when both rows say so, so that a one-sided entry cannot make the
  // matrix disagree with itself.
  for (int a = 0; a < kLayerCount; ++a)
    for (int b = a; b < kLayerCount; ++b) {
      // A layer without a row counts as colliding with everything, so the other layer's row alone
      // decides. With an empty span every pair collides.
      uint32_t ra = a < static_cast<int>(rows.size()) ? rows[a] : ~0u;
      uint32_t rb = b < static_cast<int>(rows.size()) ? rows[b] : ~0u;
      // Since b starts at a, each pair is visited once, a layer with itself included. If rows[0]
      // has bit 8 but rows[8] lacks bit 0, then a = 0, b = 8 gives 1 and 0, and the pair is
      // ignored.
      bool collide = ((ra >> b) & 1u) && ((rb >> a) & 1u);
      // Every pair is written, the colliding ones too, so this replaces what earlier
      // IgnoreLayerCollision calls had set.
      W().IgnoreLayerCollision(a, b, !collide);
    }
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) { W().IgnoreCollision(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) { return W().GetIgnoreCollision(a, b); }

void Physics::Simulate(float step) { W().Step(step); }
void Physics::SyncTransforms() { W().SyncTransforms(); }
void Physics::Reset() { PhysicsWorld::Reset(); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, Q q) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask, Q q) {
  RaycastHit one[1];
  // The order in which the arguments are evaluated does not matter: the second is only a view of
  // the array, and First reads it after the cast has filled it.
  return First(W().RaycastAll(origin, direction, maxDistance, W().MakeFilter(layerMask, q), one), one, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, Q q) {
  std::vector<RaycastHit> all;
  W().RaycastAll(origin, direction, maxDistance, W().MakeFilter(layerMask, q), {}, &all);
  return all;
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, Q q) {
  // An empty span is how the vector forms ask for their output, so an empty buffer is answered
  // here and never reaches the world.
  if (results.empty()) return 0;
  return W().RaycastAll(origin, direction, maxDistance, W().MakeFilter(layerMask, q), results);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask, Q q) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, Q q) {
  Vector3 d = end - start;
  // The direction goes in at full length and the reach is given separately: from (0, 0, 0) to (0,
  // 0, 5) both the vector's length and the maximum distance are 5.
  return Raycast(start, d, hit, d.magnitude(), layerMask, q);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, Q q) {
  RaycastHit one[1];
  // The radius check is left to SphereCastNonAlloc, whose 0 for a refused radius reads as no hit
  // and leaves hit untouched.
  return SphereCastNonAlloc(origin, radius, direction, one, maxDistance, layerMask, q) > 0 && First(1, one, hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int layerMask, Q q) {
  std::vector<RaycastHit> all;
  if (!ValidRadius(radius, "SphereCast")) return all;
  btSphereShape shape(radius);
  W().ShapeCastAll(shape, origin, Quaternion::identity, direction, maxDistance, W().MakeFilter(layerMask, q), {}, &all);
  return all;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance, int layerMask, Q q) {
  // The radius is tested first, so a bad one is logged even when the buffer is empty.
  if (!ValidRadius(radius, "SphereCast") || results.empty()) return 0;
  btSphereShape shape(radius);
  return W().ShapeCastAll(shape, origin, Quaternion::identity, direction, maxDistance, W().MakeFilter(layerMask, q),
                          results);
}

bool Physics::CapsuleCast(Vector3 p1, Vector3 p2, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                          int layerMask, Q q) {
  if (!ValidRadius(radius, "CapsuleCast")) return false;
  // Checked before any arithmetic, as a NaN or infinite centre would spread into the length, the
  // rotation and the midpoint.
  if (!IsFinite(p1) || !IsFinite(p2)) {
    Debug::LogError("Physics.CapsuleCast refused: the cap centres must be finite");
    return false;
  }
  Vector3 axis = p2 - p1;
  float segment = axis.magnitude();
  // Bullet's capsule height is the distance between the cap centres, without the caps: centres 2
  // apart with radius 0.5 make a capsule 3 long.
  btCapsuleShape shape(radius, segment);
  // Bullet's capsule stands along Y, so it is turned from up to the axis. Coinciding centres give
  // no axis and would divide by zero; they keep the identity, and the capsule is then a sphere.
  Quaternion rot = segment > 0.0f ? Quaternion::FromToRotation(Vector3::up, axis / segment) : Quaternion::identity;
  RaycastHit one[1];
  // The shape's origin is its middle, hence the midpoint and not p1 as the start of the sweep.
  int n = W().ShapeCastAll(shape, (p1 + p2) * 0.5f, rot, direction, maxDistance, W().MakeFilter(layerMask, q), one);
  return First(n, one, hit);
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, Quaternion orientation,
                      float maxDistance, int layerMask, Q q) {
  if (!ValidExtents(halfExtents, "BoxCast")) return false;
  // Bullet takes half extents too, so nothing is doubled: (1, 1, 1) is a box 2 wide on each side.
  btBoxShape shape(ToBt(halfExtents));
  RaycastHit one[1];
  int n = W().ShapeCastAll(shape, center, orientation, direction, maxDistance, W().MakeFilter(layerMask, q), one);
  return First(n, one, hit);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask, Q q) {
  std::vector<Collider*> all;
  if (!ValidRadius(radius, "OverlapSphere")) return all;
  btSphereShape shape(radius);
  W().Overlap(shape, position, Quaternion::identity, W().MakeFilter(layerMask, q), {}, &all);
  return all;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask, Q q) {
  if (!ValidRadius(radius, "OverlapSphere") || results.empty()) return 0;
  btSphereShape shape(radius);
  return W().Overlap(shape, position, Quaternion::identity, W().MakeFilter(layerMask, q), results);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           Q q) {
  std::vector<Collider*> all;
  if (!ValidExtents(halfExtents, "OverlapBox")) return all;
  btBoxShape shape(ToBt(halfExtents));
  W().Overlap(shape, center, orientation, W().MakeFilter(layerMask, q), {}, &all);
  return all;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int layerMask, Q q) {
  if (!ValidExtents(halfExtents, "OverlapBox") || results.empty()) return 0;
  btBoxShape shape(ToBt(halfExtents));
  return W().Overlap(shape, center, orientation, W().MakeFilter(layerMask, q), results);
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, Q q) {
  if (!ValidRadius(radius, "CheckSphere")) return false;
  btSphereShape shape(radius);
  Collider* one[1];
  // One slot is enough, since only whether the count is above zero matters and the collider itself
  // is dropped.
  return W().Overlap(shape, position, Quaternion::identity, W().MakeFilter(layerMask, q), one, nullptr, true) > 0;
}

}  // namespace engine
