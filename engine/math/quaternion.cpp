/*
 * Builds rotations from axes, Euler angles, bases and pairs of directions, converts them back to
 * angles, and blends between them. Slerp and Lerp clamp t and hand over to their unclamped
 * versions, while RotateTowards turns an angle into a t for SlerpUnclamped. Blends end in
 * Normalize, so rounding does not build up in the length. Zero axes, directions and quaternions
 * give the identity instead of a division by zero.
 */
#include "engine/math/quaternion.h"

#include "engine/log/log.h"

namespace engine {

namespace math_detail {

// The diagonal gives four times the square of one component, less 1; the off-diagonal sums and
// differences give the others, divided by s. Each branch picks a component that is well away from
// zero, so s is too. For half a turn about Y the diagonal is (-1, 1, -1): the trace is -1, m11 is
// largest, s = 4 and the result is (0, 1, 0, 0).
Quaternion QuaternionFromBasis(Vector3 c0, Vector3 c1, Vector3 c2) {
  // Element (row, column) of the rotation matrix is cColumn[row].
  float m00 = c0.x, m11 = c1.y, m22 = c2.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace math_detail

namespace {

// Angle in degrees folded into [0, 360).
float MakePositive(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // A tiny negative angle such as -1e-6 rounds to exactly 360 when 360 is added, which the
  // half-open range excludes.
  if (a >= 360.0f) a -= 360.0f;
  return a == 0.0f ? 0.0f : a;  // no negative zero
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  float mag = axis.magnitude();
  if (mag < Vector3::kEpsilon) return identity;
  float half = angle * Mathf::Deg2Rad * 0.5f;
  // Dividing by the length here normalizes the axis, so callers may pass one of any usable length.
  float s = std::sin(half) / mag;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Rotation matrix R = Ry * Rx * Rz; its element (1, 2) is -sin(x).
  float sinX = Mathf::Clamp(2.0f * (wx - yz), -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sinX) > 0.9999995f) {
    // Looking straight up or down: y and z turn about the same axis; fold z into y.
    ex = sinX > 0.0f ? 90.0f : -90.0f;
    float m00 = 1.0f - 2.0f * (yy + zz), m01 = 2.0f * (xy - wz);
    // At x = 90 the elements m00 and m01 reduce to the cosine and sine of y - z, and at x = -90 to
    // the cosine and negated sine of y + z. So (90, 30, 20) gives y = 10 and (-90, 30, 20) gives y
    // = 50.
    ey = (sinX > 0.0f ? std::atan2(m01, m00) : std::atan2(-m01, m00)) * Mathf::Rad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(sinX) * Mathf::Rad2Deg;
    ey = std::atan2(2.0f * (xz + wy), 1.0f - 2.0f * (xx + yy)) * Mathf::Rad2Deg;
    ez = std::atan2(2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz)) * Mathf::Rad2Deg;
  }
  return {MakePositive(ex), MakePositive(ey), MakePositive(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  float mag = forward.magnitude();
  if (mag < Vector3::kEpsilon) {
    Debug::Log("Look rotation viewing vector is zero");
    return identity;
  }
  Vector3 z = forward / mag;
  Vector3 x = Vector3::Cross(upwards, z);
  float xMag = x.magnitude();
  // A zero upwards vector ends up here as well, since its cross product is also zero.
  if (xMag < Vector3::kEpsilon) return FromToRotation(Vector3::forward, z);
  x /= xMag;
  Vector3 y = Vector3::Cross(z, x);
  return math_detail::QuaternionFromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 f = from.normalized(), t = to.normalized();
  if (f == Vector3::zero || t == Vector3::zero) return identity;
  float d = Vector3::Dot(f, t);
  if (d >= 1.0f - kEpsilon) return identity;
  if (d <= -1.0f + kEpsilon) {
    // Half a turn about an axis perpendicular to from: take the world axis
    // least aligned with from and use its perpendicular part.
    Vector3 a;
    if (std::fabs(f.x) < std::fabs(f.y)) {
      a = std::fabs(f.x) < std::fabs(f.z) ? Vector3::right : Vector3::forward;
    } else {
      a = std::fabs(f.y) < std::fabs(f.z) ? Vector3::up : Vector3::forward;
    }
    // For up to down, a is forward and the cross product is (-1, 0, 0), which the sign rule below
    // turns into (1, 0, 0).
    Vector3 axis = Vector3::Cross(a, f).normalized();
    // Either sign is the same rotation; keep the largest component positive.
    float largest = std::fabs(axis.x) >= std::fabs(axis.y) ? (std::fabs(axis.x) >= std::fabs(axis.z) ? axis.x : axis.z)
                                                           : (std::fabs(axis.y) >= std::fabs(axis.z) ? axis.y : axis.z);
    if (largest < 0.0f) axis = -axis;
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  Vector3 c = Vector3::Cross(f, t);
  // s is twice the cosine of half the angle. The cross product has the sine of the full angle as
  // its length, so dividing by s leaves the sine of the half angle. Nearly opposite directions
  // would make s about 0, hence the branch above.
  float s = std::sqrt((1.0f + d) * 2.0f);
  return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n < Mathf::Epsilon) return identity;
  Quaternion c{-q.x, -q.y, -q.z, q.w};
  if (std::fabs(n - 1.0f) < 1e-6f) return c;
  return {c.x / n, c.y / n, c.z / n, c.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float mag = std::sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity;
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling. Rotations less than about
  // 0.16 degrees apart read as exactly 0.
  return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosAngle = Dot(a, b);
  // b and -b are the same rotation; the one with a positive dot product lies on the shorter arc.
  if (cosAngle < 0.0f) {
    cosAngle = -cosAngle;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float c1, c2;
  // 0.95 is the cosine of half the angle, so the linear blend covers rotations up to about 36
  // degrees apart.
  if (cosAngle < 0.95f) {
    float angle = std::acos(Mathf::Min(cosAngle, 1.0f));
    float invSin = 1.0f / std::sin(angle);
    c1 = std::sin((1.0f - t) * angle) * invSin;
    c2 = std::sin(t * angle) * invSin;
  } else {
    // Nearly equal: the linear blend is accurate and avoids dividing by ~0.
    c1 = 1.0f - t;
    c2 = t;
  }
  return Normalize({a.x * c1 + b.x * c2, a.y * c1 + b.y * c2, a.z * c1 + b.z * c2, a.w * c1 + b.w * c2});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Prevents a division by zero below, and snaps to the target once Angle reads 0.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angle = 2.0f * std::acos(w) * Mathf::Rad2Deg;
  float s = std::sqrt(1.0f - w * w);
  // With no sine left the axis cannot be recovered. A w near -1, a full turn, also lands here and
  // reads as 0 degrees.
  if (s < 0.0001f) {
    axis = Vector3::right;
    angle = 0.0f;
  } else {
    axis = Vector3(q.x / s, q.y / s, q.z / s);
  }
}

}  // namespace engine
