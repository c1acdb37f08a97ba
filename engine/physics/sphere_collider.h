#pragma once
// A sphere of `radius` around `center`; the radius scales by the largest axis of the
// transform's scale.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  AERIE_COMPONENT(SphereCollider, Collider)

 public:
  static void Describe(TypeBuilder<SphereCollider>& t);

  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  bool LocalClosestPoint(Vector3 local, Vector3& out) const override;

 private:
  float radius_ = 0.5f;
  float scaledRadius_ = 0.5f;
};

}  // namespace engine
