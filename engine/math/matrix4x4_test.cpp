/*
 * Checks matrices against hand-worked points, against quaternions and against each other. The
 * tests build a matrix from its parts, push points through it, then take the parts back out or
 * undo it with the inverse. Tolerances run from 0, where the arithmetic is exact, up to 2e-3 for
 * inverses of distant, thinly scaled transforms. Each test builds its own matrices and shares only
 * the helper and the constant.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include "engine/math/math_expect.h"
#include "engine/math/random.h"

namespace engine {
namespace {

constexpr float kTol = 1e-5f;

void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol) {
  // Storage is by column, so i % 4 is the row and i / 4 the column: i = 13 prints as 1,3, the y of
  // the translation.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i % 4 << "," << i / 4;
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
  Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
  struct Case {
    Vector3 in, out;
  };
  // Forward shows the order of the steps: scaled to (0, 0, 2), yawed to (2, 0, 0), then moved to
  // (3, 2, 3).
  const Case cases[] = {
      {Vector3::zero, Vector3(1, 2, 3)},
      {Vector3::forward, Vector3(3, 2, 3)},
      {Vector3::right, Vector3(1, 2, 1)},
      {Vector3(0, 1, 0), Vector3(1, 4, 3)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR_V(m.MultiplyPoint(c.in), c.out, kTol);
    EXPECT_NEAR_V(m.MultiplyPoint3x4(c.in), c.out, kTol);
  }
  EXPECT_NEAR_V(m.MultiplyVector(Vector3::forward), Vector3(2, 0, 0), kTol);
  // Column-major: the translation is the last column.
  EXPECT_EQ(m.GetPosition(), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(m[12], 1);
  EXPECT_FLOAT_EQ(m(1, 3), 2);
  EXPECT_EQ(m.GetColumn(3), Vector4(1, 2, 3, 1));
  EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
  EXPECT_NEAR_V(m * Vector4(0, 0, 1, 1), Vector4(3, 2, 3, 1), kTol);
  EXPECT_NEAR_V(m * Vector4(0, 0, 1, 0), Vector4(2, 0, 0, 0), kTol);

  // The parts come back out.
  Quaternion q = Quaternion::Euler(30, 45, 60);
  Matrix4x4 n = Matrix4x4::TRS(Vector3(-4, 5, 6), q, Vector3(1, 2, 3));
  EXPECT_SAME_ROTATION(n.rotation(), q, kTol);
  EXPECT_NEAR_V(n.lossyScale(), Vector3(1, 2, 3), kTol);
  EXPECT_TRUE(n.ValidTRS());
  // With the flip on x itself, where lossyScale puts the sign of a mirror, both scale and rotation
  // come back as they went in.
  Matrix4x4 mirrored = Matrix4x4::TRS(Vector3::zero, q, Vector3(-2, 1, 1));
  EXPECT_NEAR_V(mirrored.lossyScale(), Vector3(-2, 1, 1), kTol);
  EXPECT_SAME_ROTATION(mirrored.rotation(), q, kTol);
  EXPECT_FALSE(Matrix4x4::TRS(Vector3::zero, q, Vector3(1, 0, 1)).ValidTRS());
}

TEST(Matrix4x4, ProductComposesTransforms) {
  Matrix4x4 parent = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
  Matrix4x4 child = Matrix4x4::TRS(Vector3(0, 1, 1), Quaternion::Euler(45, 0, 0), Vector3(1, 3, 1));
  Vector3 p(0.5f, -2, 4);
  EXPECT_NEAR_V((parent * child).MultiplyPoint(p), parent.MultiplyPoint(child.MultiplyPoint(p)), 1e-4f);
  // Multiplying by 1 and adding 0 rounds nothing, so the tolerance can be 0.
  ExpectMatrixNear(parent * Matrix4x4::identity, parent, 0);
  ExpectMatrixNear(Matrix4x4::Translate(Vector3(1, 2, 3)) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                       Matrix4x4::Scale(Vector3(2, 2, 2)),
                   Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2)), kTol);
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  EXPECT_FALSE(parent.isIdentity());
  ExpectMatrixNear(parent.transpose().transpose(), parent, 0);
  EXPECT_EQ(parent.transpose().GetRow(3), parent.GetColumn(3));
}

TEST(Matrix4x4, InverseAndDeterminant) {
  Matrix4x4 m = Matrix4x4::TRS(Vector3(100, -20, 3), Quaternion::Euler(30, 45, 60), Vector3(0.5f, 2, 4));
  ExpectMatrixNear(m * m.inverse(), Matrix4x4::identity, 1e-5f);
  ExpectMatrixNear(Matrix4x4::Inverse(m) * m, Matrix4x4::identity, 1e-5f);
  Vector3 p(1, 2, 3);
  EXPECT_NEAR_V(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f);
  // Rotation and translation leave the determinant alone, so it is the product of the scales: 0.5
  // * 2 * 4.
  EXPECT_NEAR(m.determinant(), 4, 1e-4f);
  EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24);
  // A singular matrix has no inverse: zero, not infinities.
  Matrix4x4 flat = Matrix4x4::Scale(Vector3(1, 0, 1));
  EXPECT_FLOAT_EQ(flat.determinant(), 0);
  EXPECT_EQ(flat.inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, InverseUndoesRandomTransforms) {
  RandomGenerator rng(21);
  for (int i = 0; i < 500; ++i) {
    Vector3 pos = rng.insideUnitSphere() * 100;
    Quaternion q = rng.rotation();
    // The negative z makes every matrix mirror. Flipping z equals flipping x plus half a turn
    // about y, so a scale of (2, 3, -4) reads back as (-2, 3, 4).
    Vector3 scale(rng.Range(0.1f, 5.0f), rng.Range(0.1f, 5.0f), rng.Range(-5.0f, -0.1f));
    Matrix4x4 m = Matrix4x4::TRS(pos, q, scale);
    Vector3 p = rng.insideUnitSphere() * 10;
    ASSERT_PRED_FORMAT3(Near, m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 2e-3f);
    ASSERT_PRED_FORMAT3(Near, m.lossyScale(), Vector3(-scale.x, scale.y, -scale.z), 1e-4f)
        << "a mirror shows as a negative x";
  }
}

TEST(Matrix4x4, ProjectionsAndLookAt) {
  Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
  EXPECT_NEAR(p(0, 0), 1, kTol);
  EXPECT_NEAR(p(1, 1), 1, kTol);
  // The depth row for near 1 and far 100: -(100 + 1) / (100 - 1), then -2 * 100 * 1 / (100 - 1).
  EXPECT_NEAR(p(2, 2), -101.0f / 99.0f, kTol);
  EXPECT_NEAR(p(2, 3), -200.0f / 99.0f, kTol);
  // This -1 sets w to -z for the divide. At z = -100 the depth is (10100 - 200) / 99 = 100, and
  // 100 / 100 gives 1.
  EXPECT_EQ(p(3, 2), -1);
  EXPECT_EQ(p(3, 3), 0);
  // The near plane maps to -1 and the far plane to +1 (camera looks down -Z).
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -1)).z, -1, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -100)).z, 1, 1e-4f);

  Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
  EXPECT_NEAR_V(o.MultiplyPoint(Vector3(2, 1, -10)), Vector3(1, 1, 1), kTol);
  EXPECT_NEAR_V(o.MultiplyPoint(Vector3(-2, -1, -0.1f)), Vector3(-1, -1, -1), kTol);

  // LookAt turns +Z, not -Z, towards the target. Here the target already lies along +Z, so only
  // the move to x = 1 remains.
  Matrix4x4 look = Matrix4x4::LookAt(Vector3(1, 0, 0), Vector3(1, 0, 5), Vector3::up);
  EXPECT_NEAR_V(look.MultiplyPoint(Vector3::forward), Vector3(1, 0, 1), kTol);
}

}  // namespace
}  // namespace engine
