/*
 * Builds a Bullet sphere from the authored radius and the transform's scale, and answers
 * closest-point queries with the scaled radius left by the last successful build.
 */
#include "engine/physics/sphere_collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/log/log.h"
#include "engine/physics/bullet_convert.h"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::radius_); }

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vector3 scale) const {
  // Signs are dropped, so mirrored scales work: radius 0.5 at scale (1, -3, 2) gives 1.5.
  float s = Mathf::Max(std::fabs(scale.x), Mathf::Max(std::fabs(scale.y), std::fabs(scale.z)));
  float r = radius_ * s;
  // Written as a negated comparison so that NaN is refused too.
  if (!(r > 0.0f) || !std::isfinite(r)) {
    Debug::LogErrorFormat(
        "SphereCollider on '{}': radius {} at this scale is not above zero; the collider stays out "
        "of the physics world",
        name(), radius_);
    return nullptr;
  }
  const_cast<SphereCollider*>(this)->scaledRadius_ = r;
  return std::make_unique<btSphereShape>(r);
}

bool SphereCollider::LocalClosestPoint(Vector3 local, Vector3& out) const {
  float d = local.magnitude();
  // Inner points are returned as they are, which also avoids dividing by zero at the centre.
  out = d <= scaledRadius_ ? local : local * (scaledRadius_ / d);
  return true;
}

}  // namespace engine
