/*
 * Lets tests compare vectors and quaternions in one assertion instead of one per component. The
 * macros at the end hand googletest a predicate, which receives the source text of the arguments
 * along with their values and builds the failure message from both. Overload resolution on the
 * value types picks the matching Near. The PrintTo functions serve googletest's own printing of
 * these types in other assertions.
 */
#pragma once
// Test helpers: component-wise near-equality with a readable failure message.

#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

// googletest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
inline void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(Vector2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Vector4 v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(Quaternion q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline ::testing::AssertionResult Near(const char* ae, const char* be, const char*, Vector3 a, Vector3 b, float tol) {
  // The tolerance is inclusive and applies per component, not to the distance. A NaN component
  // makes its comparison false, so it fails the assertion.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = (" << a.x << ", " << a.y << ", " << a.z << ") but " << be << " = ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult Near(const char* ae, const char* be, const char*, Vector2 a, Vector2 b, float tol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = (" << a.x << ", " << a.y << ") but " << be << " = (" << b.x << ", "
                                       << b.y << ")";
}

inline ::testing::AssertionResult Near(const char* ae, const char* be, const char*, Vector4 a, Vector4 b, float tol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
      std::fabs(a.w - b.w) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") but "
                                       << be << " = (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// Quaternions compare component-wise: the sign matters where the engine fixes it.
inline ::testing::AssertionResult Near(const char* ae, const char* be, const char* te, Quaternion a, Quaternion b,
                                       float tol) {
  // Repacking as Vector4 reuses that overload's check and message; q and -q therefore count as
  // different here.
  return Near(ae, be, te, Vector4(a.x, a.y, a.z, a.w), Vector4(b.x, b.y, b.z, b.w), tol);
}

// The same rotation, either sign.
inline ::testing::AssertionResult SameRotation(const char* ae, const char* be, const char*, Quaternion a, Quaternion b,
                                               float tol) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations,
  // and q against -q gives -1, hence the outer absolute value. The tolerance is on that cosine,
  // not on an angle: 1e-4 accepts about 1.6 degrees.
  if (std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                       << ") is not the rotation " << be << " = (" << b.x << ", " << b.y << ", " << b.z
                                       << ", " << b.w << ")";
}

}  // namespace engine

// The leading :: lets the macros work from any namespace, and being EXPECT forms they let the test
// continue after a failure.
#define EXPECT_NEAR_V(a, b, tol) EXPECT_PRED_FORMAT3(::engine::Near, a, b, tol)
#define EXPECT_SAME_ROTATION(a, b, tol) EXPECT_PRED_FORMAT3(::engine::SameRotation, a, b, tol)
