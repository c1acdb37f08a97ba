/*
 * Defines a small value type whose arithmetic is inline, while the longer operations are only
 * declared here. Most functions take and return copies; the ones that change a vector in place are
 * Set, Normalize, the compound operators and the non-const index. Equality is approximate, and the
 * named constants are defined after the struct, once its type is complete.
 */
#pragma once
// A 2D vector (x, y) of floats.

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

// Only declared, because vector3.h includes this header. The converting constructor is defined at
// the end of vector3.h, so code that calls it must include that file.
struct Vector3;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  // Serves both as the shortest length normalized() accepts and as the distance within which ==
  // holds.
  static constexpr float kEpsilon = 0.00001f;
  // Lower limit in Angle for the product of the two lengths, not for a single length.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z. Explicit so that mixed 2D/3D arithmetic resolves to 3D.
  explicit Vector2(const Vector3& v);

  static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

  // Index 0 is x; any other value selects y.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  void Set(float nx, float ny) {
    x = nx;
    y = ny;
  }

  // Cheaper than magnitude() because it takes no root; enough for comparing lengths if the other
  // side is squared too.
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; zero when the magnitude is below kEpsilon.
  Vector2 normalized() const;
  // A vector too short to have a usable direction becomes zero instead of keeping its value.
  void Normalize() { *this = normalized(); }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static float SqrMagnitude(Vector2 v) { return v.sqrMagnitude(); }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  // The vector turned 90 degrees counter-clockwise.
  static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // t is clamped to 0..1 here; LerpUnclamped extrapolates beyond the ends.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
  // Unsigned angle in degrees, 0 when either vector is (near) zero.
  static float Angle(Vector2 from, Vector2 to);
  // Angle in degrees, positive counter-clockwise from `from` to `to`.
  static float SignedAngle(Vector2 from, Vector2 to);
  // currentVelocity is read and written: the caller keeps it between calls and passes the same
  // variable each time. A deltaTime that is not positive returns current and leaves the velocity
  // as it was.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  // Multiplies per component like Scale; use Dot for the scalar product.
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  // SmoothDampVector writes omega * change, so the scalar must also be accepted on the left.
  friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  Vector2& operator-=(Vector2 b) { return *this = *this - b; }
  Vector2& operator*=(float d) { return *this = *this * d; }
  Vector2& operator/=(float d) { return *this = *this / d; }

  // Approximate: equal when the squared distance is below 1e-10 (kEpsilon squared).
  friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < kEpsilon * kEpsilon; }
  friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace engine
