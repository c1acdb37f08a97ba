#pragma once
// A box of `size` around `center`, scaled by the transform.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  AERIE_COMPONENT(BoxCollider, Collider)

 public:
  static void Describe(TypeBuilder<BoxCollider>& t);

  Vector3 size() const { return size_; }
  void SetSize(Vector3 s);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  bool LocalClosestPoint(Vector3 local, Vector3& out) const override;

 private:
  Vector3 size_{1, 1, 1};
  Vector3 half_;  // scaled half extents of the live shape
};

}  // namespace engine
