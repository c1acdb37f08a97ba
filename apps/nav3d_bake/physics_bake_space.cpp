/*
 * Sorts a cube by one overlap query on the layer mask, then tries the hits one by one until a
 * single collider is found to hold it whole. Two colliders that fill a cube only between them
 * still give Partial. The hit buffer is a mutable member that every call overwrites, so one
 * instance must not classify on two threads at once.
 */
#include "apps/nav3d_bake/physics_bake_space.h"

#include <span>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

namespace nav3d_bake {

using engine::Vector3;
using game::nav3d::CubeSpace;

namespace {

bool AnswersInsideExactly(const engine::Collider* c) {
  if (dynamic_cast<const engine::BoxCollider*>(c) || dynamic_cast<const engine::SphereCollider*>(c) ||
      dynamic_cast<const engine::CapsuleCollider*>(c))
    return true;
  const auto* mesh = dynamic_cast<const engine::MeshCollider*>(c);
  return mesh != nullptr && mesh->convex();
}

// Eight corners are enough because the accepted shapes are convex: holding the corners means
// holding all between them.
bool HoldsWhole(const engine::Collider* c, Vector3 centre, float h) {
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 p = centre + Vector3((corner & 1) ? h : -h, (corner & 2) ? h : -h, (corner & 4) ? h : -h);
    // A point inside is its own closest point; 1e-10 squared allows 1e-5 units of rounding.
    if ((c->ClosestPoint(p) - p).sqrMagnitude() > 1e-10f) return false;
  }
  return true;
}

}  // namespace

PhysicsBakeSpace::PhysicsBakeSpace(int32_t layerMask) : layerMask_(layerMask), hits_(256) {}

CubeSpace PhysicsBakeSpace::Classify(Vector3 centre, float halfExtent) const {
  const int n = engine::Physics::OverlapBoxNonAlloc(centre, Vector3(halfExtent, halfExtent, halfExtent),
                                                    std::span<engine::Collider*>(hits_), engine::Quaternion::identity,
                                                    layerMask_, engine::QueryTriggerInteraction::Ignore);
  if (n == 0) return CubeSpace::Free;
  for (int i = 0; i < n; ++i) {
    const engine::Collider* c = hits_[static_cast<size_t>(i)];
    if (c != nullptr && !c->isTrigger() && AnswersInsideExactly(c) && HoldsWhole(c, centre, halfExtent))
      return CubeSpace::Solid;
  }
  return CubeSpace::Partial;
}

}  // namespace nav3d_bake
