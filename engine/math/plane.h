#pragma once
// A plane: the points p with Dot(normal, p) + distance == 0. The normal is unit length.

#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

struct Plane {
  constexpr Plane() = default;
  // Through inPoint, facing inNormal (normalized).
  Plane(Vector3 inNormal, Vector3 inPoint) { SetNormalAndPosition(inNormal, inPoint); }
  Plane(Vector3 inNormal, float d) : normal_(inNormal.normalized()), distance_(d) {}
  // Through three points; clockwise seen from the front.
  Plane(Vector3 a, Vector3 b, Vector3 c) { Set3Points(a, b, c); }

  Vector3 normal() const { return normal_; }
  float distance() const { return distance_; }
  void SetNormal(Vector3 n) { normal_ = n.normalized(); }
  void SetDistance(float d) { distance_ = d; }

  void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) {
    normal_ = inNormal.normalized();
    distance_ = -Vector3::Dot(normal_, inPoint);
  }
  void Set3Points(Vector3 a, Vector3 b, Vector3 c) {
    normal_ = Vector3::Cross(b - a, c - a).normalized();
    distance_ = -Vector3::Dot(normal_, a);
  }
  void Flip() {
    normal_ = -normal_;
    distance_ = -distance_;
  }
  Plane flipped() const { return Plane(-normal_, -distance_); }
  void Translate(Vector3 translation) { distance_ += Vector3::Dot(normal_, translation); }

  // Signed: positive on the side the normal faces.
  float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal_, point) + distance_; }
  // Whether the point is on the side the normal faces (points on the plane are not).
  bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
  bool SameSide(Vector3 a, Vector3 b) const {
    float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
  }
  Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal_ * GetDistanceToPoint(point); }

  // Whether the ray meets the plane in front of its origin. enter is the
  // distance along the ray: negative when the plane is behind, 0 when the ray
  // runs parallel to it.
  bool Raycast(const Ray& ray, float& enter) const;

 private:
  Vector3 normal_;
  float distance_ = 0.0f;
};

}  // namespace engine
