#pragma once
// A half-line from an origin along a unit direction.

#include "engine/math/vector3.h"

namespace engine {

struct Ray {
  constexpr Ray() = default;
  // The direction is normalized; a zero direction stays zero.
  Ray(Vector3 origin, Vector3 direction) : origin_(origin), direction_(direction.normalized()) {}

  Vector3 origin() const { return origin_; }
  Vector3 direction() const { return direction_; }
  void SetOrigin(Vector3 o) { origin_ = o; }
  void SetDirection(Vector3 d) { direction_ = d.normalized(); }

  Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

 private:
  Vector3 origin_;
  Vector3 direction_ = Vector3::forward;
};

}  // namespace engine
