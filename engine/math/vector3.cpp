/*
 * Implements the 3D operations that need roots, angles or special handling of degenerate input.
 * Slerp and RotateTowards share one scheme: they split a vector into unit direction and length,
 * turn the direction about an axis perpendicular to both inputs, and scale the result by a
 * separately computed length. Parallel and opposite inputs are handled before the cross product,
 * because there it shrinks to nothing and gives no axis.
 */
#include "engine/math/vector3.h"

#include "engine/math/smooth_damp.h"

namespace engine {

namespace {

// A unit vector orthogonal to the unit vector n.
Vector3 OrthoNormalVectorFast(Vector3 n) {
  constexpr float kOneOverSqrt2 = 0.7071067811865475f;
  // Picks the pair of components whose squares sum to at least about 0.5, so the root is never
  // near zero. For n = (0, 0, 1) the y-z branch gives (0, -1, 0); the other branch would divide by
  // zero.
  if (std::fabs(n.z) > kOneOverSqrt2) {
    float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
    return {0.0f, -n.z * k, n.y * k};
  }
  float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
  return {-n.y * k, n.x * k, 0.0f};
}

// Rotates v by angle radians about the unit axis (Rodrigues' formula).
Vector3 RotateAboutAxis(Vector3 v, Vector3 axis, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  // The axis must have unit length, otherwise the result is scaled as well as turned.
  return v * c + Vector3::Cross(axis, v) * s + axis * (Vector3::Dot(axis, v) * (1.0f - c));
}

// Moves a towards b by at most delta.
float ClampedMove(float a, float b, float delta) {
  float diff = b - a;
  // With delta 1, moving from 2 to 5 gives 3 and from 5 to 2 gives 4. A negative delta moves a
  // away from b.
  return diff > 0.0f ? a + Mathf::Min(diff, delta) : a - Mathf::Min(-diff, delta);
}

}  // namespace

Vector3 Vector3::normalized() const {
  float m = magnitude();
  return m > kEpsilon ? Vector3(x / m, y / m, z / m) : zero;
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  float aMag = a.magnitude(), bMag = b.magnitude();
  // A vector of almost no length has no direction to rotate, so the blend falls back to a straight
  // line.
  if (aMag < kEpsilon || bMag < kEpsilon) return LerpUnclamped(a, b, t);
  // Length is blended apart from direction: 2 and 4 at t = 0.5 give 3.
  float lerpedMagnitude = Mathf::LerpUnclamped(aMag, bMag, t);
  float dot = Dot(a, b) / (aMag * bMag);
  Vector3 aNorm = a / aMag;
  // Nearly parallel inputs leave no reliable rotation axis, and over so small an angle the chord
  // and the arc practically coincide.
  if (dot > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);
  if (dot < -1.0f + kEpsilon) {
    // Opposite directions: any perpendicular axis is as short as any other.
    return RotateAboutAxis(aNorm, OrthoNormalVectorFast(aNorm), Mathf::PI * t) * lerpedMagnitude;
  }
  Vector3 axis = Cross(a, b).normalized();
  // From (2, 0, 0) to (0, 4, 0) at t = 0.5, the direction turns 45 degrees about z and is scaled
  // to 3, giving about (2.12, 2.12, 0).
  return RotateAboutAxis(aNorm, axis, std::acos(dot) * t) * lerpedMagnitude;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  Vector3 to = target - current;
  float sq = to.sqrMagnitude();
  // The zero test protects the division below; the sign test lets a negative delta move away from
  // target.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + to / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float currentMag = current.magnitude(), targetMag = target.magnitude();
  if (currentMag > kEpsilon && targetMag > kEpsilon) {
    Vector3 currentNorm = current / currentMag;
    Vector3 targetNorm = target / targetMag;
    float dot = Dot(currentNorm, targetNorm);
    // The directions already agree, so only the length is left to change.
    if (dot > 1.0f - kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    float newMag = ClampedMove(currentMag, targetMag, maxMagnitudeDelta);
    if (dot < -1.0f + kEpsilon) {
      Vector3 axis = OrthoNormalVectorFast(currentNorm);
      // Half a turn reaches the opposite direction, so the step is capped there.
      return RotateAboutAxis(currentNorm, axis, Mathf::Min(maxRadiansDelta, Mathf::PI)) * newMag;
    }
    float angle = std::acos(dot);
    // The cross product of unit vectors is as long as the sine of their angle, at least about
    // 0.004 after the two tests above, so it can be normalized.
    Vector3 axis = Cross(currentNorm, targetNorm).normalized();
    // Capping at the remaining angle stops the turn at target. A negative maxRadiansDelta turns
    // away from it.
    return RotateAboutAxis(currentNorm, axis, Mathf::Min(maxRadiansDelta, angle)) * newMag;
  }
  return MoveTowards(current, target, maxMagnitudeDelta);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon) return zero;
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) has factor 6 / 4 and gives (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  float sq = Dot(planeNormal, planeNormal);
  // Without a usable normal there is nothing to remove. Project returns zero for the same input,
  // so the two results still add up to v.
  if (sq < Mathf::Epsilon) return v;
  return v - planeNormal * (Dot(v, planeNormal) / sq);
}

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
  // Unlike Project, this does not divide by the squared length, so inNormal must be a unit vector.
  float factor = -2.0f * Dot(inNormal, inDirection);
  return inNormal * factor + inDirection;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Only the side of the plane that axis points to matters, not its length.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
  // Must come first: the subtraction below removes the whole parallel part only when normal has
  // unit length.
  normal.Normalize();
  tangent = tangent - normal * Dot(normal, tangent);
  // Nothing is left when tangent was parallel to normal or zero, so a perpendicular is chosen. A
  // normal that collapsed to zero is replaced by up for this choice, because the helper needs a
  // unit vector.
  if (tangent.magnitude() <= kEpsilon) tangent = OrthoNormalVectorFast(normal.sqrMagnitude() > 0 ? normal : up);
  tangent.Normalize();
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
  OrthoNormalize(normal, tangent);
  // normal and tangent are already perpendicular, so both parts can be removed in one step. The
  // side binormal points to is kept; the cross product decides it only when nothing remains.
  binormal = binormal - normal * Dot(normal, binormal) - tangent * Dot(tangent, binormal);
  if (binormal.magnitude() <= kEpsilon) binormal = Cross(normal, tangent);
  binormal.Normalize();
}

}  // namespace engine
