/*
 * Turns a shared triangle mesh into a Bullet shape, either a convex hull or a triangle mesh with a
 * bounding tree. The setters store their value and have the base class rebuild, which calls
 * CreateShape. Unusable input is logged and gives a null shape, which keeps the collider out of
 * the world. The scale is multiplied into a private copy of the vertices, so the shared mesh is
 * not altered.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// The array holds raw pointers into both vectors, so neither may be resized once it is made.
// Moving the owning pointer is fine, as the vectors stay put on the heap.
struct MeshCollider::Baked {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) { t.Field("convex", &MeshCollider::convex_); }

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() {
  // The shape points into the baked arrays: let the collider leave the world first.
  if (inWorld()) DetachFromWorld();
}

void MeshCollider::SetSharedMesh(CollisionMeshPtr mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool c) {
  convex_ = c;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vector3 scale) const {
  auto refuse = [this](const char* why) {
    Debug::LogErrorFormat("MeshCollider on '{}': {}; the collider stays out of the physics world", name(), why);
    return nullptr;
  };
  if (!mesh_) return refuse("it has no mesh");
  const CollisionMesh& m = *mesh_;
  if (m.vertices.empty() || m.triangles.empty()) return refuse("the mesh is empty");
  if (m.triangles.size() % 3 != 0) return refuse("the triangle list is not a multiple of three");
  // Bullet follows the indices without checking them. With 3 vertices, 0 to 2 are valid and 7 is
  // refused.
  for (int i : m.triangles)
    if (i < 0 || i >= static_cast<int>(m.vertices.size()))
      return refuse("a triangle names a vertex that does not exist");
  for (const Vector3& v : m.vertices)
    if (!IsFinite(v)) return refuse("a vertex is not finite");
  if (!IsFinite(scale)) return refuse("the scale is not finite");
  if (!convex_) {
    Rigidbody* rb = gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
    // Triggers are exempt because they do not become part of the body's compound. The test runs
    // only when a shape is built.
    if (rb && !rb->isKinematic() && !isTrigger())
      return refuse("a concave mesh cannot ride on a body that is not kinematic (make it convex)");
  }

  auto baked = std::make_unique<Baked>();
  baked->vertices.reserve(m.vertices.size() * 3);
  for (const Vector3& v : m.vertices) {
    // Vertex (1,2,3) at scale (2,1,2) is stored as 2, 2, 6.
    baked->vertices.push_back(v.x * scale.x);
    baked->vertices.push_back(v.y * scale.y);
    baked->vertices.push_back(v.z * scale.z);
  }
  std::unique_ptr<btCollisionShape> shape;
  if (convex_) {
    auto hull = std::make_unique<btConvexHullShape>(baked->vertices.data(), static_cast<int>(m.vertices.size()),
                                                    static_cast<int>(3 * sizeof(btScalar)));
    hull->optimizeConvexHull();
    // Bullet's default margin would pad the hull, and LocalClosestPoint relies on there being
    // none.
    hull->setMargin(0.0f);
    shape = std::move(hull);
  } else {
    baked->indices = m.triangles;
    baked->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(baked->indices.size() / 3), baked->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m.vertices.size()), baked->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    shape = std::make_unique<btBvhTriangleMeshShape>(baked->array.get(), true);
  }
  // The old arrays can go now: Enter builds only while outside the world, when the shape that used
  // them has been released.
  baked_ = std::move(baked);
  return shape;
}

bool MeshCollider::LocalClosestPoint(Vector3 local, Vector3& out) const {
  if (!convex_) return false;
  const auto* hull = dynamic_cast<const btConvexHullShape*>(shape());
  if (hull == nullptr) return false;
  // The hull is built in the collider's scaled local frame with no margin, so the distance
  // from a point of margin 0 is the distance to the hull itself; inside it is negative.
  btGjkEpaSolver2::sResults result;
  const btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(local), 0.0f, hull, btTransform::getIdentity(), result);
  // Written as a negation so that a NaN distance also ends here and returns the point itself.
  if (!(d > 0.0f)) {
    out = local;
    return true;
  }
  // The first witness is the point on the hull, the second belongs to the query point.
  out = FromBt(result.witnesses[0]);
  return true;
}

}  // namespace engine
