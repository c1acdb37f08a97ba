/*
 * Checks the vector types against values small enough to work out by hand. Vector3 equality is
 * approximate, so EXPECT_EQ on two Vector3 values already allows a tiny difference; EXPECT_NEAR_V
 * takes over where rounding may exceed that, and single floats are compared where the
 * approximation would hide a mistake. Inputs without a unique answer, such as opposite directions,
 * are checked by length and angle instead of by a fixed vector. The SmoothDamp tests pass velocity
 * by reference and feed it back on the next call, so the order of their steps matters.
 */
#include "engine/math/vector3.h"

#include <gtest/gtest.h>

#include "engine/math/math_expect.h"
#include "engine/math/vector4.h"

namespace engine {
namespace {

constexpr float kTol = 1e-5f;
// Sine and cosine of 45 degrees, about 0.7071: each component of a unit vector halfway between two
// axes. It is const and not constexpr because std::sqrt is not portably a constant expression.
const float kHalfSqrt2 = std::sqrt(0.5f);

TEST(Vector3, ArithmeticCrossAndDotFollowTheLeftHandedAxes) {
  Vector3 a(1, 2, 3), b(4, -5, 6);
  EXPECT_EQ(a + b, Vector3(5, -3, 9));
  EXPECT_EQ(a - b, Vector3(-3, 7, -3));
  EXPECT_EQ(a * 2, Vector3(2, 4, 6));
  EXPECT_EQ(2 * a, Vector3(2, 4, 6));
  EXPECT_EQ(a / 2, Vector3(0.5f, 1, 1.5f));
  EXPECT_EQ(-a, Vector3(-1, -2, -3));
  EXPECT_EQ(Vector3::Scale(a, b), Vector3(4, -10, 18));
  // 1*4 + 2*(-5) + 3*6 = 12.
  EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 12);
  // x = 2*6 - 3*(-5) = 27, y = 3*4 - 1*6 = 6, z = 1*(-5) - 2*4 = -13. Swapping the arguments would
  // flip all three signs.
  EXPECT_EQ(Vector3::Cross(a, b), Vector3(27, 6, -13));
  // right x up = forward (left-handed, Y up, Z forward).
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_FLOAT_EQ(a[0] + a[1] + a[2], 6);
  // Works on a copy so that a keeps its value for the Min and Max checks below. The x component
  // goes (1 + 4) * 2 = 10.
  Vector3 c = a;
  c += b;
  c *= 2;
  EXPECT_EQ(c, Vector3(10, -6, 18));
  EXPECT_EQ(Vector3::Min(a, b), Vector3(1, -5, 3));
  EXPECT_EQ(Vector3::Max(a, b), Vector3(4, 2, 6));
}

TEST(Vector3, EqualityIsApproximate) {
  // Equal when the squared distance is below 1e-10.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 5e-6f, 2, 3));
  // A difference of 1e-4 squares to 1e-8, well over the limit, while the 5e-6 above squares to
  // 2.5e-11 and passes.
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.0001f, 2, 3));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
}

TEST(Vector3, NormalizeLeavesTinyVectorsAtZero) {
  EXPECT_NEAR_V(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0), kTol);
  // 9 + 16 + 144 = 169, whose root is 13.
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).sqrMagnitude(), 169);
  // The last vector has a length of about 8.7e-6, still under 1e-5 although three components add
  // up. The results are compared float by float because the approximate == would also accept a
  // tiny vector that came back unchanged.
  for (Vector3 tiny : {Vector3::zero, Vector3(1e-6f, 0, 0), Vector3(5e-6f, -5e-6f, 5e-6f)}) {
    Vector3 n = tiny.normalized();
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
    EXPECT_FALSE(std::isnan(n.x));
  }
  // Normalize changes the vector in place, unlike normalized, which returns a new one.
  Vector3 v(0, 0, 20);
  v.Normalize();
  EXPECT_EQ(v, Vector3::forward);
  // Just above the threshold it still normalizes.
  EXPECT_NEAR(Vector3(2e-5f, 0, 0).normalized().x, 1.0f, kTol);
}

TEST(Vector3, AnglesAndSignedAngles) {
  // One row holds a pair of directions, the axis that gives the sign, and the expected results in
  // degrees. angle is never negative; signedAngle has the same size and takes its sign from the
  // side of the axis on which the cross product falls.
  struct Case {
    Vector3 from, to, axis;
    float angle, signedAngle;
  };
  // Forward x right is up, so that pair is +90 about up, and exchanging right for left makes it
  // -90. Turning the axis round flips the sign as well, as the two 45 degree rows show. Lengths do
  // not matter, and a zero vector gives 0, not NaN.
  const Case cases[] = {
      {Vector3::forward, Vector3::right, Vector3::up, 90, 90},
      {Vector3::forward, Vector3::left, Vector3::up, 90, -90},
      {Vector3::forward, Vector3::back, Vector3::up, 180, 180},  // no cross product: sign +
      {Vector3::up, Vector3::forward, Vector3::right, 90, 90},
      {Vector3::forward, Vector3::up, Vector3::right, 90, -90},
      {Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3::forward, 45, 45},
      {Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3::back, 45, -45},
      {Vector3(2, 0, 0), Vector3(0, 0, -3), Vector3::up, 90, 90},  // right to back: clockwise from above
      {Vector3::zero, Vector3::right, Vector3::up, 0, 0},
      {Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3::up, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f);
  }
}

TEST(Vector3, ProjectionsAndReflection) {
  // Dot is 2 and the squared length of the target is 4, so the result is (2, 0, 0) * 0.5. The
  // length of the vector projected onto cancels out.
  EXPECT_EQ(Vector3::Project(Vector3(1, 1, 0), Vector3(2, 0, 0)), Vector3(1, 0, 0));
  // A zero direction yields zero, with no division by its squared length of 0.
  EXPECT_EQ(Vector3::Project(Vector3(1, 1, 0), Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 1, 1), Vector3::up), Vector3(1, 0, 1));
  // The normal need not be a unit vector: (0, 3, 0) * 3/9 = (0, 1, 0) is taken away, as with up.
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 1, 1), Vector3(0, 3, 0)), Vector3(1, 0, 1));
  // A zero normal describes no plane, so nothing is removed.
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 1, 1), Vector3::zero), Vector3(1, 1, 1));
  // Dot with the normal is -1, so twice the normal is added: (1, -1, 0) + (0, 2, 0).
  EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
  EXPECT_EQ(Vector3::Reflect(Vector3(0, 0, 5), Vector3::back), Vector3(0, 0, -5));
  // The length 5 is cut to 2.5, which halves each component; with a limit of 10 the vector stays
  // as it is.
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(3, 4, 0), 10), Vector3(3, 4, 0));
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5);
}

TEST(Vector3, InterpolationAndMovement) {
  Vector3 a(0, 0, 0), b(10, 0, 0);
  EXPECT_EQ(Vector3::Lerp(a, b, 0.3f), Vector3(3, 0, 0));
  // Lerp clamps t to 1 and stops at b, while LerpUnclamped below goes on to 20.
  EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(20, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards(a, b, 3), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards(a, b, 30), b);
  // A negative step moves away from the target.
  EXPECT_EQ(Vector3::MoveTowards(a, b, -1), Vector3(-1, 0, 0));
  // Start and target coincide, so there is no direction to divide out; the target itself comes
  // back.
  EXPECT_EQ(Vector3::MoveTowards(b, b, 1), b);

  // Slerp turns the direction and blends the length.
  EXPECT_NEAR_V(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), Vector3(kHalfSqrt2, 0, kHalfSqrt2), kTol);
  // Halfway between the lengths 2 and 4 is 3, and half of the 90 degree turn is 45. A plain Lerp
  // would give (1, 2, 0), which is shorter and points elsewhere.
  Vector3 s = Vector3::Slerp(Vector3(2, 0, 0), Vector3(0, 4, 0), 0.5f);
  EXPECT_NEAR(s.magnitude(), 3, kTol);
  EXPECT_NEAR(Vector3::Angle(s, Vector3::right), 45, 1e-3f);
  // Slerp clamps t too, so 7 counts as 1.
  EXPECT_EQ(Vector3::Slerp(Vector3(2, 0, 0), Vector3(0, 4, 0), 7), Vector3(0, 4, 0));
  // Opposite directions still turn through a perpendicular.
  Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
  // Many perpendiculars lie between opposite directions, so the test asks only for a unit length
  // and a right angle.
  EXPECT_NEAR(half.magnitude(), 1, kTol);
  EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0, kTol);
  // A zero vector has no direction to turn from, so the result is the linear blend: 4 * 0.25 = 1.
  EXPECT_EQ(Vector3::Slerp(Vector3::zero, Vector3(4, 0, 0), 0.25f), Vector3(1, 0, 0));
}

TEST(Vector3, RotateTowardsTurnsByRadiansAndMovesTheLength) {
  // Turns by 45 of the 90 degrees. The last argument limits the change in length, and 0 keeps it
  // at 1.
  EXPECT_NEAR_V(Vector3::RotateTowards(Vector3::forward, Vector3::right, Mathf::PI / 4, 0),
                Vector3(kHalfSqrt2, 0, kHalfSqrt2), kTol);
  // Enough angle: reaches the direction; length moves by at most 1.
  EXPECT_NEAR_V(Vector3::RotateTowards(Vector3::forward, Vector3::right * 3, Mathf::PI, 1), Vector3(2, 0, 0), kTol);
  // The length may also shrink, from 3 to 1, and a limit of 10 does not carry it past the target
  // length.
  EXPECT_NEAR_V(Vector3::RotateTowards(Vector3::forward * 3, Vector3::right, Mathf::PI, 10), Vector3(1, 0, 0), kTol);
  // Same direction: only the length moves.
  EXPECT_NEAR_V(Vector3::RotateTowards(Vector3::up, Vector3::up * 5, 1, 2), Vector3(0, 3, 0), kTol);
  // Opposite: turns through a perpendicular.
  Vector3 r = Vector3::RotateTowards(Vector3::forward, Vector3::back, Mathf::PI / 2, 0);
  // As with Slerp, the choice of perpendicular is left open.
  EXPECT_NEAR(r.magnitude(), 1, kTol);
  EXPECT_NEAR(Vector3::Dot(r, Vector3::forward), 0, kTol);
  // From zero: plain movement.
  EXPECT_NEAR_V(Vector3::RotateTowards(Vector3::zero, Vector3(0, 0, 5), 1, 2), Vector3(0, 0, 2), kTol);
}

TEST(Vector3, SmoothDampMatchesTheScalarSpringAlongALine) {
  // (1, 2, 2) has length 3, so dir is a unit vector and a distance along it equals the scalar
  // value.
  Vector3 dir = Vector3(1, 2, 2) / 3;
  Vector3 current = Vector3::zero, velocity = Vector3::zero;
  float value = 0, speed = 0;
  // velocity and speed carry over from step to step, so a difference between the two springs would
  // build up over the 20 steps. The speed limit of 5 is passed to both, which tests limiting by
  // vector length against limiting a scalar.
  for (int i = 0; i < 20; ++i) {
    current = Vector3::SmoothDamp(current, dir * 10, velocity, 0.3f, 5, 0.02f);
    value = Mathf::SmoothDamp(value, 10, speed, 0.3f, 5, 0.02f);
    EXPECT_NEAR_V(current, dir * value, 1e-4f);
    EXPECT_NEAR_V(velocity, dir * speed, 1e-3f);
  }
  // Lands on the target without overshoot and stands still with zero time.
  velocity = Vector3(0, 0, 50);
  EXPECT_EQ(Vector3::SmoothDamp(Vector3(0, 0, 9.99f), Vector3(0, 0, 10), velocity, 0.3f, Mathf::Infinity, 0.1f),
            Vector3(0, 0, 10));
  // Only 0.01 is left at a speed of 50, so an unchecked step would pass the target. Landing also
  // clears the velocity, or the next step would leave the target again.
  EXPECT_EQ(velocity, Vector3::zero);
  velocity = Vector3(1, 0, 0);
  EXPECT_EQ(Vector3::SmoothDamp(Vector3::one, Vector3::zero, velocity, 0.3f, 1, 0), Vector3::one);
  // With a time step of 0, the position and the velocity both stay untouched.
  EXPECT_EQ(velocity, Vector3(1, 0, 0));
}

// The flat spring is the same spring: in the z = 0 plane it follows the 3D one step for
// step, under a speed limit, and lands without overshoot.
TEST(Vector3, SmoothDampInThePlaneMatchesVector2) {
  // The starting velocity does not point along the line to the target, so the path bends and both
  // components are put to the test.
  Vector2 flat = Vector2::zero, flatVelocity(3, -1);
  Vector3 space = Vector3::zero, spaceVelocity(3, -1, 0);
  const Vector2 target(6, 8);
  for (int i = 0; i < 60; ++i) {
    flat = Vector2::SmoothDamp(flat, target, flatVelocity, 0.3f, 5, 0.02f);
    space = Vector3::SmoothDamp(space, Vector3(target), spaceVelocity, 0.3f, 5, 0.02f);
    EXPECT_NEAR_V(Vector3(flat), space, 1e-5f);
    EXPECT_NEAR_V(Vector3(flatVelocity), spaceVelocity, 1e-4f);
  }
  flatVelocity = Vector2(0, 50);
  EXPECT_EQ(Vector2::SmoothDamp(Vector2(0, 9.99f), Vector2(0, 10), flatVelocity, 0.3f, Mathf::Infinity, 0.1f),
            Vector2(0, 10));
  // The flat version must clear its velocity on landing as well.
  EXPECT_EQ(flatVelocity, Vector2::zero);
}

TEST(Vector3, OrthoNormalizeBuildsAnOrthonormalFrame) {
  // The vectors are handled in order: n becomes up, t loses its part along n and becomes right,
  // and b loses its parts along both, which leaves (0, 0, 5) before scaling.
  Vector3 n(0, 3, 0), t(1, 1, 0), b(5, 5, 5);
  Vector3::OrthoNormalize(n, t, b);
  EXPECT_EQ(n, Vector3::up);
  EXPECT_EQ(t, Vector3::right);
  // Only the axis of b is fixed here; either sign passes.
  EXPECT_NEAR(std::fabs(b.z), 1, kTol);
  // A tangent parallel to the normal is replaced by some perpendicular.
  Vector3 n2 = Vector3::forward, t2 = Vector3::forward * 2;
  Vector3::OrthoNormalize(n2, t2);
  // The perpendicular is not unique, so length and right angle are checked instead of a value.
  EXPECT_NEAR(t2.magnitude(), 1, kTol);
  EXPECT_NEAR(Vector3::Dot(n2, t2), 0, kTol);
}

TEST(Vector2, OperationsAndConversions) {
  Vector2 a(3, 4);
  EXPECT_FLOAT_EQ(a.magnitude(), 5);
  EXPECT_EQ(a.normalized(), Vector2(0.6f, 0.8f));
  EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero);
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
  EXPECT_EQ(a * Vector2(2, 3), Vector2(6, 12));
  // In 2D a positive angle is counterclockwise, from right to up, which is also the way
  // Perpendicular turns.
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90);
  EXPECT_NEAR(Vector2::Angle(Vector2(1, 0), Vector2(-1, -1)), 135, 1e-4f);
  EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1));
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4), Vector2(0, 4));
  EXPECT_EQ(Vector2::ClampMagnitude(a, 1), Vector2(0.6f, 0.8f));
  EXPECT_EQ(Vector2::Lerp(Vector2::zero, a, 0.5f), Vector2(1.5f, 2));
  Vector2 velocity;
  Vector2 damped = Vector2::SmoothDamp(Vector2::zero, Vector2(10, 0), velocity, 0.3f, Mathf::Infinity, 0.02f);
  // The first step from rest covers less than 0.1 of the 10 units, since the spring still has to
  // pick up speed.
  EXPECT_NEAR(damped.x, 0.079571f, 1e-4f);

  // 2D widens to 3D with z = 0; 3D narrows to 2D only on request.
  Vector3 wide = a;
  EXPECT_EQ(wide, Vector3(3, 4, 0));
  EXPECT_EQ(Vector2(Vector3(7, 8, 9)), Vector2(7, 8));
  // a widens to (3, 4, 0) without a cast, so a mixed sum is a 3D one.
  EXPECT_EQ(Vector3(1, 1, 1) + a, Vector3(4, 5, 1));
}

TEST(Vector4, OperationsAndConversions) {
  Vector4 a(1, 2, 3, 4);
  EXPECT_FLOAT_EQ(Vector4::Dot(a, a), 30);
  EXPECT_NEAR(a.normalized().magnitude(), 1, kTol);
  // The w component counts towards the length, and here it alone falls under the threshold.
  EXPECT_EQ(Vector4(0, 0, 0, 1e-6f).normalized(), Vector4::zero);
  EXPECT_EQ(Vector4(Vector3(1, 2, 3)), Vector4(1, 2, 3, 0));
  EXPECT_EQ(Vector3(a), Vector3(1, 2, 3));
  EXPECT_EQ(Vector4::Lerp(Vector4::zero, a, 0.5f), Vector4(0.5f, 1, 1.5f, 2));
  EXPECT_EQ(Vector4::MoveTowards(Vector4::zero, Vector4(0, 0, 0, 10), 2), Vector4(0, 0, 0, 2));
  EXPECT_EQ(Vector4::Scale(a, a), Vector4(1, 4, 9, 16));
}

}  // namespace
}  // namespace engine
