/*
 * Builds 4x4 transforms and projections, inverts and multiplies them, and takes rotation and scale
 * back out of them. Elements are stored column by column and act on column vectors, so the
 * translation sits in m[12] to m[14] and the bottom row in m[3], m[7], m[11] and m[15]. TRS is the
 * base for Rotate and LookAt. rotation and lossyScale share one convention for mirrored matrices,
 * so their results belong together.
 */
#include "engine/math/matrix4x4.h"

namespace engine {

namespace {

// Columns of the rotation matrix of a unit quaternion.
void RotationColumns(Quaternion q, Vector3& c0, Vector3& c1, Vector3& c2) {
  // The quaternion must have unit length, or the columns are no longer unit and perpendicular. A
  // quarter turn about z has z = w = 0.7071, so zz and wz are both 1 and the first column becomes
  // (0, 1, 0): x turns onto y.
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  c0 = {1.0f - (yy + zz), xy + wz, xz - wy};
  c1 = {xy - wz, 1.0f - (xx + zz), yz + wx};
  c2 = {xz + wy, yz - wx, 1.0f - (xx + yy)};
}

}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
  Vector3 c0, c1, c2;
  RotationColumns(q, c0, c1, c2);
  // Scaling whole columns applies the scale before the rotation, along the object's own axes; the
  // translation comes last.
  return {Vector4(c0 * s.x), Vector4(c1 * s.y), Vector4(c2 * s.z), Vector4(pos.x, pos.y, pos.z, 1.0f)};
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 r = identity;
  r.m[12] = v.x;
  r.m[13] = v.y;
  r.m[14] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::zero, q, Vector3::one); }

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  // Sets just the diagonal and relies on a new matrix starting out as zeros.
  Matrix4x4 r;
  r.m[0] = v.x;
  r.m[5] = v.y;
  r.m[10] = v.z;
  r.m[15] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // Places an object at from, facing to. This is not inverted, so it maps local to outer space and
  // is not a view matrix.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  // fov is the full vertical angle in degrees; at 90 the cotangent is 1, and an aspect of 2 then
  // halves the x scale.
  float cotangent = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  float depth = zNear - zFar;
  Matrix4x4 r;
  r(0, 0) = cotangent / aspect;
  r(1, 1) = cotangent;
  // Depth maps to -1 at the near plane and 1 at the far one. With planes 1 and 3 the row is -2 and
  // -3: z = -1 gives -1 over w 1, and z = -3 gives 3 over w 3.
  r(2, 2) = (zFar + zNear) / depth;
  r(2, 3) = 2.0f * zNear * zFar / depth;
  // Puts -z into w, so the view looks down negative z and the later divide shrinks distant points.
  r(3, 2) = -1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // Starting from identity keeps w at 1, so no perspective divide arises. A range from 0 to 10
  // gives scale 0.2 and offset -1, mapping its ends to -1 and 1. Opposite planes must differ.
  Matrix4x4 r = identity;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion in double precision: game matrices mix large
  // translations with small scales.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m[i];
  double inv[16];
  // These are the cofactors already in transposed order, so dividing by the determinant is all
  // that remains. For instance, inv[4] is the cofactor of a[1].
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Expands along the first column and reuses the cofactors just computed.
  double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A singular or overflowing matrix returns the default matrix instead of infinities or NaN. Only
  // an exact zero counts as singular, so very small scales still invert.
  if (det == 0.0 || !std::isfinite(det)) return r;
  double invDet = 1.0 / det;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] * invDet);
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

float Matrix4x4::determinant() const {
  const float* a = m;
  // The four c values are 3x3 minors for the first row, combined below with alternating signs.
  // This works in float, so it can differ slightly from the determinant inside inverse.
  float c0 = a[5] * (a[10] * a[15] - a[14] * a[11]) - a[9] * (a[6] * a[15] - a[14] * a[7]) +
             a[13] * (a[6] * a[11] - a[10] * a[7]);
  float c1 = a[1] * (a[10] * a[15] - a[14] * a[11]) - a[9] * (a[2] * a[15] - a[14] * a[3]) +
             a[13] * (a[2] * a[11] - a[10] * a[3]);
  float c2 =
      a[1] * (a[6] * a[15] - a[14] * a[7]) - a[5] * (a[2] * a[15] - a[14] * a[3]) + a[13] * (a[2] * a[7] - a[6] * a[3]);
  float c3 =
      a[1] * (a[6] * a[11] - a[10] * a[7]) - a[5] * (a[2] * a[11] - a[10] * a[3]) + a[9] * (a[2] * a[7] - a[6] * a[3]);
  return a[0] * c0 - a[4] * c1 + a[8] * c2 - a[12] * c3;
}

// The comparison is exact, so a product that is identity up to rounding error does not count.
bool Matrix4x4::isIdentity() const { return *this == identity; }

Quaternion Matrix4x4::rotation() const {
  // Normalising strips the scale from the columns; one that comes out as zero leaves no direction,
  // so the result is identity.
  Vector3 c0 = Vector3(GetColumn(0)).normalized();
  Vector3 c1 = Vector3(GetColumn(1)).normalized();
  Vector3 c2 = Vector3(GetColumn(2)).normalized();
  if (c0 == Vector3::zero || c1 == Vector3::zero || c2 == Vector3::zero) return Quaternion::identity;
  // A mirroring matrix has no rotation of its own; take it with x mirrored back.
  if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) c0 = -c0;
  // Re-orthogonalise so that a sheared matrix still yields a rotation.
  c2 = Vector3::Cross(c0, c1).normalized();
  // c2 and c0 are perpendicular unit vectors by now, so c1 needs no normalising. The first column
  // keeps its direction and the others adjust to it.
  c1 = Vector3::Cross(c2, c0);
  return math_detail::QuaternionFromBasis(c0, c1, c2);
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 c0(GetColumn(0)), c1(GetColumn(1)), c2(GetColumn(2));
  Vector3 s(c0.magnitude(), c1.magnitude(), c2.magnitude());
  // Column lengths lose the sign, so a mirror is always reported on x, matching the flip in
  // rotation(). A scale of (1, -1, 1) comes back as (-1, 1, 1), with a half turn about z in the
  // rotation.
  if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) s.x = -s.x;
  return s;
}

bool Matrix4x4::ValidTRS() const {
  // The bottom row must be exactly 0, 0, 0, 1, which rules out projections.
  if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
  Vector3 c0(GetColumn(0)), c1(GetColumn(1)), c2(GetColumn(2));
  float l0 = c0.magnitude(), l1 = c1.magnitude(), l2 = c2.magnitude();
  if (l0 < Vector3::kEpsilon || l1 < Vector3::kEpsilon || l2 < Vector3::kEpsilon) return false;
  constexpr float kTolerance = 1e-4f;
  // Multiplying by the lengths makes this a limit on the cosine between columns, independent of
  // scale. Sheared matrices fail; mirrored ones can pass.
  return std::fabs(Vector3::Dot(c0, c1)) < kTolerance * l0 * l1 &&
         std::fabs(Vector3::Dot(c0, c2)) < kTolerance * l0 * l2 &&
         std::fabs(Vector3::Dot(c1, c2)) < kTolerance * l1 * l2;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r = MultiplyPoint3x4(p);
  // With a bottom row of 0, 0, 0, 1 this is 1 and the divide changes nothing; under Perspective it
  // is -z. A point with w of 0 has no finite result.
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  float inv = 1.0f / w;
  return r * inv;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      // The product applies b first, then a. Writing into a separate matrix keeps the inputs
      // intact while they are still being read.
      r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
    }
  }
  return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

}  // namespace engine
