/*
 * Checks quaternions against hand-worked rotations and round trips through Euler angles, axis and
 * angle, and inverses. Tables of cases cover the conventions: the order of the axes, the direction
 * of each turn and the order of composition. Some checks compare components, where the sign of the
 * quaternion counts; others use EXPECT_SAME_ROTATION, because q and -q turn vectors alike and
 * either may come back. Degenerate input, such as zero vectors and straight-up views, has cases of
 * its own.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/math/math_expect.h"
#include "engine/math/random.h"

namespace engine {
namespace {

constexpr float kTol = 1e-5f;
// Sine and cosine of 45 degrees, the half angle of a quarter turn, which is why it fills the
// expected values for 90 degrees.
const float kH = std::sqrt(0.5f);

TEST(Quaternion, EulerComposesZThenXThenY) {
  struct Case {
    Vector3 euler;
    Quaternion expected;
  };
  // The signs are part of the expectation: a yaw of 200 has a half angle of 100 degrees, whose
  // cosine is negative, so w is negative in that row.
  const Case cases[] = {
      {{30, 45, 60}, {0.3919038f, 0.2005621f, 0.3604234f, 0.8223632f}},
      {{90, 0, 0}, {kH, 0, 0, kH}},
      {{0, 90, 0}, {0, kH, 0, kH}},
      {{0, 0, 90}, {0, 0, kH, kH}},
      {{-30, 200, 10}, {0.1276794f, 0.9437144f, 0.2392983f, -0.1893079f}},
      {{45, 45, 45}, {0.4619398f, 0.1913417f, 0.1913417f, 0.8446232f}},
      {{0, 0, 0}, {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR_V(Quaternion::Euler(c.euler), c.expected, kTol);
    EXPECT_NEAR_V(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z), c.expected, kTol);
  }
}

TEST(Quaternion, RotatesVectorsTheEngineWay) {
  struct Case {
    Quaternion q;
    Vector3 in, out;
  };
  const Case cases[] = {
      {Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},  // yaw right
      {Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},   // pitch down
      {Quaternion::Euler(0, 0, 90), Vector3::right, Vector3::up},       // roll left
      {Quaternion::AngleAxis(90, Vector3::right), Vector3::up, Vector3::forward},
      {Quaternion::AngleAxis(-90, Vector3::up), Vector3(1, 2, 0), Vector3(0, 2, 1)},
      {Quaternion::AngleAxis(180, Vector3(0, 5, 0)), Vector3(1, 2, 3), Vector3(-1, 2, -3)},
      // Z first (right to up), then X (up to forward), then Y (forward to right);
      // the opposite order would end at left.
      {Quaternion::Euler(90, 90, 90), Vector3::right, Vector3::right},
      {Quaternion::Euler(90, 90, 0), Vector3::right, Vector3::back},
      {Quaternion::identity, Vector3(1, 2, 3), Vector3(1, 2, 3)},
  };
  for (const auto& c : cases) EXPECT_NEAR_V(c.q * c.in, c.out, kTol);
  // Composition: (a * b) applies b first.
  Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  // Pitch takes forward to down, and yaw then leaves down where it is. In the next line yaw goes
  // first and takes forward to right, which lies on the pitch axis and stays put.
  EXPECT_NEAR_V((yaw * pitch) * Vector3::forward, Vector3::down, kTol);
  EXPECT_NEAR_V((pitch * yaw) * Vector3::forward, Vector3::right, kTol);
  EXPECT_NEAR_V(yaw * (pitch * Vector3(1, 2, 3)), (yaw * pitch) * Vector3(1, 2, 3), kTol);
  Quaternion q = yaw;
  q *= pitch;
  EXPECT_NEAR_V(q, yaw * pitch, kTol);
}

TEST(Quaternion, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  // Pitch comes from an arcsine, so it stays within 90 degrees of level. A pitch of 100 therefore
  // returns as 80 with y and z both turned by 180, which is the same rotation.
  const Case cases[] = {
      {{30, 45, 60}, {30, 45, 60}},  {{-30, 200, 10}, {330, 200, 10}}, {{0, 0, 0}, {0, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}}, {{0, -90, 0}, {0, 270, 0}},       {{10, 370, -10}, {10, 10, 350}},
      {{89, 20, 30}, {89, 20, 30}},  {{-89, 0, 5}, {271, 0, 5}},
  };
  for (const auto& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    // The tolerance is wide because the arcsine is steep near vertical: at 89 degrees a rounding
    // error in the sine grows about 57 times in the angle.
    EXPECT_NEAR_V(e, c.out, 2e-3f);
    EXPECT_GE(e.x, 0);
    EXPECT_LT(e.x, 360);
  }
  // Straight up or down, roll folds into yaw: the angles differ, the rotation does not.
  for (Vector3 locked : {Vector3(90, 30, 20), Vector3(-90, 30, 20), Vector3(90, 0, 45)}) {
    Quaternion q = Quaternion::Euler(locked);
    Vector3 e = q.eulerAngles();
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_SAME_ROTATION(Quaternion::Euler(e), q, 1e-5f);
  }
  // Facing down, the roll is subtracted from the yaw, 30 - 20 = 10; facing up, in the next line,
  // it is added, 30 + 20 = 50.
  EXPECT_NEAR_V(Quaternion::Euler(90, 30, 20).eulerAngles(), Vector3(90, 10, 0), 2e-3f);
  EXPECT_NEAR_V(Quaternion::Euler(-90, 30, 20).eulerAngles(), Vector3(270, 50, 0), 2e-3f);
}

TEST(Quaternion, EulerAnglesRebuildAnyRotation) {
  RandomGenerator rng(5);
  for (int i = 0; i < 2000; ++i) {
    Quaternion q = rng.rotation();
    Vector3 e = q.eulerAngles();
    // 360 itself must not appear, even when a tiny negative angle is folded up.
    for (float a : {e.x, e.y, e.z}) {
      ASSERT_GE(a, 0.0f);
      ASSERT_LT(a, 360.0f);
    }
    // Rebuilding from angles may give the negated quaternion, so rotations are compared instead of
    // components.
    ASSERT_PRED_FORMAT3(SameRotation, Quaternion::Euler(e), q, 1e-5f) << "euler " << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Quaternion, AngleAxisAndBack) {
  EXPECT_NEAR_V(Quaternion::AngleAxis(90, Vector3(0, 3, 0)), Quaternion(0, kH, 0, kH), kTol);
  EXPECT_NEAR_V(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity, 0);
  float angle;
  Vector3 axis;
  // Past 180 degrees w is negative, and the angle comes back as 270 about up, not as 90 about
  // down.
  Quaternion::AngleAxis(270, Vector3::up).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 270, 1e-3f);
  EXPECT_NEAR_V(axis, Vector3::up, kTol);
  Quaternion::AngleAxis(30, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 30, 1e-3f);
  EXPECT_NEAR_V(axis, Vector3(kH, kH, 0), kTol);
  // The identity has no axis of its own, so a fixed one is expected along with the angle 0.
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(axis, Vector3::right);
}

TEST(Quaternion, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::Euler(30, 45, 60);
  EXPECT_NEAR_V(q * Quaternion::Inverse(q), Quaternion::identity, kTol);
  EXPECT_NEAR_V(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), kTol);
  // A non-unit quaternion still inverts; zero gives identity, not NaN.
  Quaternion scaled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
  // Doubling each component makes the squared norm 4. Inverse divides the conjugate by that, so
  // the product is still the identity; the conjugate alone would give a w of 4.
  EXPECT_NEAR_V(scaled * Quaternion::Inverse(scaled), Quaternion::identity, kTol);
  EXPECT_NEAR_V(Quaternion::Inverse(Quaternion(0, 0, 0, 0)), Quaternion::identity, 0);
  EXPECT_NEAR_V(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity, 0);
  EXPECT_NEAR_V(Quaternion(0, 0, 2, 2).normalized(), Quaternion(0, 0, kH, kH), kTol);
}

TEST(Quaternion, DefaultIsIdentityAndEqualityIgnoresTinyDifferences) {
  Quaternion q;
  EXPECT_EQ(q, Quaternion::identity);
  EXPECT_EQ(q * Vector3(1, 2, 3), Vector3(1, 2, 3));
  Quaternion a = Quaternion::Euler(10, 20, 30);
  // Equality has a tolerance: 0.01 degrees lowers the dot product by about 4e-9, well inside
  // kEpsilon, while the full degree in the next line lowers it by about 4e-5.
  EXPECT_TRUE(a == Quaternion::Euler(10, 20, 30.01f));
  EXPECT_FALSE(a == Quaternion::Euler(10, 20, 31));
  // The sign-flipped twin is the same rotation but not an equal quaternion.
  EXPECT_FALSE(a == Quaternion(-a.x, -a.y, -a.z, -a.w));
}

TEST(Quaternion, LookRotation) {
  struct Case {
    Vector3 forward, up;
    Quaternion expected;
  };
  // The back row has a trace of -1, so it exercises a branch of the basis conversion that does not
  // start from w. The (0, 0, 5) row shows that forward need not be unit length, and that a
  // sideways up gives pure roll.
  const Case cases[] = {
      {Vector3::forward, Vector3::up, Quaternion::identity},
      {Vector3::right, Vector3::up, Quaternion::Euler(0, 90, 0)},
      {Vector3::back, Vector3::up, Quaternion(0, 1, 0, 0)},
      {Vector3(0, 0, 5), Vector3::right, Quaternion::Euler(0, 0, -90)},
      {Vector3(1, 0, 1), Vector3::up, Quaternion::Euler(0, 45, 0)},
      {Vector3(0, -1, 1), Vector3::up, Quaternion::Euler(45, 0, 0)},
      // Up parallel to forward: the shortest turn from Z.
      {Vector3::up, Vector3::up, Quaternion::Euler(-90, 0, 0)},
      {Vector3::down, Vector3::up, Quaternion::Euler(90, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_SAME_ROTATION(Quaternion::LookRotation(c.forward, c.up), c.expected, kTol);

  Quaternion look = Quaternion::LookRotation(Vector3(1, 1, 1), Vector3::up);
  EXPECT_NEAR_V(look * Vector3::forward, Vector3(1, 1, 1).normalized(), kTol);
  EXPECT_NEAR((look * Vector3::right).y, 0, kTol);  // no roll
  // A level right axis alone would also allow an upside-down result; this rules it out.
  EXPECT_GT((look * Vector3::up).y, 0);

  // Created before the call below, since the message is logged during it.
  LogCapture capture;
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  EXPECT_TRUE(capture.Contains(LogType::Log, "Look rotation viewing vector is zero"));
}

TEST(Quaternion, FromToRotation) {
  struct Case {
    Vector3 from, to;
  };
  // The opposite pairs take the half-turn path, where the cross product gives no axis. The lengths
  // differ in places because only directions matter.
  const Case cases[] = {
      {Vector3::forward, Vector3::right},    {Vector3::up, Vector3::forward},
      {Vector3(1, 2, 3), Vector3(-3, 0, 1)}, {Vector3::up, Vector3::down},
      {Vector3::forward, Vector3::back},     {Vector3(1, 1, 0), Vector3(-2, -2, 0)},
      {Vector3(3, 0, 0), Vector3(3, 0, 0)},  {Vector3(1, 2, 3), Vector3(-1, 2, 3)},
  };
  for (const auto& c : cases) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    // The result must be unit length on each path, including the half turn that is returned
    // without normalizing.
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1, kTol);
    EXPECT_NEAR_V(q * c.from.normalized(), c.to.normalized(), 1e-4f);
    // The shortest turn: exactly the angle between them.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to), 0.05f);
  }
  EXPECT_NEAR_V(Quaternion::FromToRotation(Vector3::forward, Vector3::right), Quaternion(0, kH, 0, kH), kTol);
  // Many axes would do for half a turn; this pins the one the code chooses, with its largest
  // component positive.
  EXPECT_NEAR_V(Quaternion::FromToRotation(Vector3::up, Vector3::down), Quaternion(1, 0, 0, 0), kTol);
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, AngleSlerpLerpAndRotateTowards) {
  Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3f);
  // The negated twin is the same rotation, so the angle is 0, not 360.
  EXPECT_NEAR(Quaternion::Angle(b, Quaternion(-b.x, -b.y, -b.z, -b.w)), 0, 1e-3f);
  // A yaw of 270 is a yaw of -90, so the shorter way round is 90.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Euler(0, 270, 0)), 90, 1e-3f);

  EXPECT_NEAR_V(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), kTol);
  // Slerp clamps 1.5 to 1 and stops at the target, while the unclamped call below carries on to
  // twice the turn.
  EXPECT_NEAR_V(Quaternion::Slerp(a, b, 1.5f), b, kTol);
  EXPECT_NEAR_V(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0), kTol);
  // The shorter arc even when the target has the other sign.
  Quaternion bNeg(-b.x, -b.y, -b.z, -b.w);
  EXPECT_SAME_ROTATION(Quaternion::Slerp(a, bNeg, 0.5f), Quaternion::Euler(0, 45, 0), kTol);
  EXPECT_SAME_ROTATION(Quaternion::Lerp(a, bNeg, 0.5f), Quaternion::Euler(0, 45, 0), kTol);
  // Nearly equal rotations blend without dividing by ~0.
  Quaternion c = Quaternion::Euler(0, 0.001f, 0);
  EXPECT_SAME_ROTATION(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0, 0.0005f, 0), kTol);

  struct Case {
    float maxDegrees, expectedYaw;
  };
  // A limit of 200 still ends at 90, because the step is capped at the target; a limit of 0 stays
  // at the start.
  for (Case k : {Case{30, 30}, Case{90, 90}, Case{200, 90}, Case{0, 0}}) {
    EXPECT_SAME_ROTATION(Quaternion::RotateTowards(a, b, k.maxDegrees), Quaternion::Euler(0, k.expectedYaw, 0), kTol);
  }
  // With no angle between them the target is returned as it is, so the tolerance can be 0.
  EXPECT_NEAR_V(Quaternion::RotateTowards(b, b, 5), b, 0);
}

}  // namespace
}  // namespace engine
