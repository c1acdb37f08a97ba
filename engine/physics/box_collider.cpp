/*
 * Builds a Bullet box from the size and transform scale, and answers closest-point queries by
 * clamping to the half extents saved when the shape was last built, not to size_.
 */
#include "engine/physics/box_collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size_); }

void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 scale) const {
  Vector3 h = Vector3::Scale(size_, Vector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z))) * 0.5f;
  int zeros = (h.x == 0.0f) + (h.y == 0.0f) + (h.z == 0.0f);
  // One zero extent passes as a flat box, two do not: size (2, 0, 4) at scale 1 gives h (1, 0, 2).
  // Mirrored scales pass too, but a negative size is refused.
  if (!IsFinite(h) || h.x < 0.0f || h.y < 0.0f || h.z < 0.0f || zeros >= 2) {
    Debug::LogErrorFormat(
        "BoxCollider on '{}': size ({}, {}, {}) at this scale is degenerate; the collider stays "
        "out of the physics world",
        name(), size_.x, size_.y, size_.z);
    return nullptr;
  }
  const_cast<BoxCollider*>(this)->half_ = h;
  return std::make_unique<btBoxShape>(ToBt(h));
}

bool BoxCollider::LocalClosestPoint(Vector3 local, Vector3& out) const {
  out = Vector3::Min(Vector3::Max(local, -half_), half_);
  return true;
}

}  // namespace engine
