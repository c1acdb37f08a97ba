#pragma once
// A collider from a triangle mesh of the content. A convex mesh collider uses the hull of
// the vertices and may ride on any body; a concave one is for level geometry and kinematic
// bodies only (the solver cannot move a concave shape).

#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// Vertices and triangles (three vertex indices each) as the content gives them.
struct CollisionMesh {
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
};
using CollisionMeshPtr = std::shared_ptr<const CollisionMesh>;

class MeshCollider : public Collider {
  AERIE_COMPONENT(MeshCollider, Collider)

 public:
  static void Describe(TypeBuilder<MeshCollider>& t);

  MeshCollider();
  ~MeshCollider() override;

  const CollisionMeshPtr& sharedMesh() const { return mesh_; }
  void SetSharedMesh(CollisionMeshPtr mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool c);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  // Convex meshes answer exactly (the nearest point of the hull, the point itself inside);
  // concave ones have no inside and answer from their bounds.
  bool LocalClosestPoint(Vector3 local, Vector3& out) const override;

 private:
  struct Baked;
  CollisionMeshPtr mesh_;
  bool convex_ = false;
  // The scaled copy Bullet's mesh shape points into; lives as long as the shape.
  mutable std::unique_ptr<Baked> baked_;
};

}  // namespace engine
