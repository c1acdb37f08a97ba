#pragma once
// A capsule along one local axis (`direction`: 0 X, 1 Y, 2 Z) of total `height` (caps
// included) and `radius`. A height below twice the radius makes a sphere.

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  AERIE_COMPONENT(CapsuleCollider, Collider)

 public:
  static void Describe(TypeBuilder<CapsuleCollider>& t);

  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int d);

  // The capsule's dimensions at a given scale, as the shape uses them.
  static bool Scaled(float radius, float height, int direction, Vector3 scale, float& r, float& halfSegment);
  static std::unique_ptr<btCollisionShape> MakeShape(float r, float halfSegment, int direction);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  bool LocalClosestPoint(Vector3 local, Vector3& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  float scaledRadius_ = 0.5f;
  float halfSegment_ = 0.5f;
};

}  // namespace engine
