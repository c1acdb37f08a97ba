/*
 * Intersects a ray with a plane by solving Dot(normal, origin + direction * enter) + distance == 0
 * for enter.
 */
#include "engine/math/plane.h"

namespace engine {

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float vdot = Vector3::Dot(ray.direction(), normal_);
  float ndot = -Vector3::Dot(ray.origin(), normal_) - distance_;
  if (Mathf::Approximately(vdot, 0.0f)) {
    enter = 0.0f;
    return false;
  }
  enter = ndot / vdot;
  return enter > 0.0f;
}

}  // namespace engine
