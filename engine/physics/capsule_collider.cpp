/*
 * Turns radius, height, direction and scale into a Bullet capsule. Scaled does the arithmetic and
 * rejects unusable input, MakeShape picks the Bullet class, and CreateShape joins them and saves
 * the scaled dimensions that LocalClosestPoint later reads.
 */
#include "engine/physics/capsule_collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"

namespace engine {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius_);
  t.Field("height", &CapsuleCollider::height_);
  t.Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int d) {
  direction_ = d;
  ShapeChanged();
}

// Radius 0.5, height 2, direction 1 at scale (2, 3, 1) give r 1, h 6 and halfSegment 2. When this
// returns false, halfSegment is left unwritten.
bool CapsuleCollider::Scaled(float radius, float height, int direction, Vector3 scale, float& r, float& halfSegment) {
  if (direction < 0 || direction > 2) return false;
  Vector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  float axis = s[direction];
  float across = Mathf::Max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
  r = radius * across;
  float h = height * axis;
  if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(h)) return false;
  // A total height under two radii, even a negative one, ends here as 0: a sphere.
  halfSegment = Mathf::Max(0.0f, h * 0.5f - r);
  return true;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(float r, float halfSegment, int direction) {
  // Bullet takes the distance between the cap centres, not the total height.
  float segment = halfSegment * 2.0f;
  if (direction == 0) return std::make_unique<btCapsuleShapeX>(r, segment);
  if (direction == 2) return std::make_unique<btCapsuleShapeZ>(r, segment);
  return std::make_unique<btCapsuleShape>(r, segment);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vector3 scale) const {
  float r, half;
  if (!Scaled(radius_, height_, direction_, scale, r, half)) {
    Debug::LogErrorFormat(
        "CapsuleCollider on '{}': radius {}, height {}, direction {} make no capsule; the collider "
        "stays out of the physics world",
        name(), radius_, height_, direction_);
    return nullptr;
  }
  // Saved only on success, so a refused shape leaves the earlier dimensions in place.
  auto* self = const_cast<CapsuleCollider*>(this);
  self->scaledRadius_ = r;
  self->halfSegment_ = half;
  return MakeShape(r, half, direction_);
}

bool CapsuleCollider::LocalClosestPoint(Vector3 local, Vector3& out) const {
  Vector3 axis;
  axis[direction_] = 1.0f;
  float t = Mathf::Clamp(Vector3::Dot(local, axis), -halfSegment_, halfSegment_);
  Vector3 onAxis = axis * t;
  Vector3 d = local - onAxis;
  float m = d.magnitude();
  // Points inside come back unchanged. This also covers a point on the axis, where m is 0 and the
  // division would fail.
  out = m <= scaledRadius_ ? local : onAxis + d * (scaledRadius_ / m);
  return true;
}

}  // namespace engine
