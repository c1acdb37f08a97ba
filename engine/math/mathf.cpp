/*
 * Implements the scalar maths that is too long to inline: rounding, wrapping, angle stepping,
 * damping, colour-space curves, powers of two and gradient noise. The angle functions build on one
 * another: Repeat wraps a difference, DeltaAngle makes it the short signed way round, and the
 * angle versions of lerp, move and damp add that to the current angle. Their results can thus lie
 * outside 0 to 360. The functions keep no state between calls; SmoothDamp's velocity lives with
 * the caller.
 */
#include "engine/math/mathf.h"

#include <cstdint>

namespace engine::Mathf {

float Round(float f) {
  // nearbyint rounds to even in the default rounding mode; do it by hand so the
  // result never depends on the floating-point environment.
  float fl = std::floor(f);
  float diff = f - fl;
  float r;
  if (diff > 0.5f) {
    r = fl + 1.0f;
  } else if (diff < 0.5f) {
    r = fl;
  } else {
    // On an exact tie, halving tells whether the floor is even: 2.5 has floor 2, half 1, and stays
    // 2; 3.5 has floor 3, half 1.5, and goes up to 4. NaN also lands here and comes out as NaN.
    float half = fl * 0.5f;
    r = (std::floor(half) == half) ? fl : fl + 1.0f;
  }
  // Restores the sign of a zero result: -0.3 has floor -1 and rounds up to plain 0, which becomes
  // -0.
  return r == 0.0f ? std::copysign(0.0f, f) : r;
}

int RoundToInt(float f) {
  float r = Round(f);
  // Out-of-range and NaN values are undefined behaviour to convert; pin them.
  if (!(r >= -2147483648.0f)) return std::numeric_limits<int>::min();
  // The bound is 2^31 because the largest int has no exact float; 2^31 itself must already be
  // pinned.
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t^2 - 2t^3 is flat at both ends. For t = 0.25 it gives 0.1875 - 0.03125 = 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Min(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  // Starting from the first value rather than 0 keeps lists of one sign right: the largest of -3
  // and -2 is -2.
  float m = *values.begin();
  for (float v : values) m = v < m ? v : m;
  return m;
}

float Max(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v > m ? v : m;
  return m;
}

// The relative tolerance shrinks to nothing near zero, so a floor of eight denormals takes over
// there. The strict comparison makes 0 and infinity differ, as infinity is not less than infinity.
bool Approximately(float a, float b) { return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f); }

// Floor rather than truncation makes negatives wrap upwards: -1 with length 3 gives -1 + 3 = 2.
// The clamp catches rounding that lands just outside the range. The length must not be zero.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
  // One full bounce is two lengths: 5 with length 2 wraps to 1, and 2 - |1 - 2| = 1.
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, so the short way is -20. Exactly 180 stays
  // positive.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself stops the value from stepping back and forth across it. A negative
  // maxDelta fails this test and moves away from the target.
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Within reach, the target comes back as the caller wrote it: 350 towards 10 by 30 gives 10, not
  // 370. A shorter step of 5 gives 355.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // No time passed: nothing moves. (Going on would divide by zero below.)
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  // A cheap, accurate approximation of exp(-omega * deltaTime).
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Speed is limited by shortening the distance the spring sees: at 5 units a second and 0.3 s it
  // is at most 1.5. The working target moves to match, so the real one is kept in originalTo for
  // the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    // The equality covers both directions: rising and now above the target, or falling and now at
    // or below it. Snapping also brings the velocity to zero, so the next call starts from rest.
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Gamma(float value, float absmax, float gamma) {
  bool negative = value < 0.0f;
  // The sign is put back at the end because a negative base with a fractional exponent gives NaN.
  // Magnitudes above absmax pass through unchanged.
  float absval = Abs(value);
  if (absval > absmax) return negative ? -absval : absval;
  float result = Pow(absval / absmax, gamma) * absmax;
  return negative ? -result : result;
}

float GammaToLinearSpace(float value) {
  // The sRGB curve applies below 1, with a straight segment near black; from 1 up a plain 2.2
  // power takes over. Negatives stay on the straight segment, whereas LinearToGammaSpace turns
  // them into 0.
  if (value <= 0.04045f) return value / 12.92f;
  if (value < 1.0f) return Pow((value + 0.055f) / 1.055f, 2.4f);
  return Pow(value, 2.2f);
}

float LinearToGammaSpace(float value) {
  if (value <= 0.0f) return 0.0f;
  if (value <= 0.0031308f) return 12.92f * value;
  if (value < 1.0f) return 1.055f * Pow(value, 0.4166667f) - 0.055f;
  return Pow(value, 0.45454545f);
}

// Subtracting 1 and masking clears the lowest set bit, so nothing remains of 64, but 6 & 5 leaves
// 4.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

int NextPowerOfTwo(int value) {
  if (value <= 0) return 0;
  // The next power, 2^31, does not fit in an int, so larger inputs get 2^30, which is below them.
  if (value > (1 << 30)) return 1 << 30;
  // The shifts fill every bit below the highest one: 5 becomes 4, then 7, then 8. Taking 1 off
  // first keeps exact powers, so 64 stays 64.
  uint32_t v = static_cast<uint32_t>(value) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1);
}

int ClosestPowerOfTwo(int value) {
  if (value <= 0) return 0;
  int next = NextPowerOfTwo(value);
  int prev = next >> 1;
  if (next == value) return value;
  // A tie goes up: 6 is 2 away from both 4 and 8 and gives 8.
  return (value - prev) < (next - value) ? prev : next;
}

namespace {

// Ken Perlin's reference permutation, repeated once so lookups need no wrap.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask does the wrapping: sums reach 255 + 255 + 1 = 511, and cell 255 joins back onto cell 0.
inline int Perm(int i) { return kPermutation[i & 255]; }

// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// without creases.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of the offset (x, y) with one of eight unit-ish gradients.
inline float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  float fx = std::floor(x), fy = std::floor(y);
  // Wrap the lattice cell into [0, 256) without overflowing for huge inputs.
  int xi = static_cast<int>(fx - std::floor(fx / 256.0f) * 256.0f) & 255;
  // Negative cells wrap upwards as well: -7 becomes 249.
  int yi = static_cast<int>(fy - std::floor(fy / 256.0f) * 256.0f) & 255;
  x -= fx;
  y -= fy;
  float u = Fade(x), v = Fade(y);
  // Hashes for the cell's four corners, the first letter for x and the second for y, with b the
  // far side. Hashing x before adding y makes the order of the coordinates matter.
  int aa = Perm(Perm(xi) + yi), ab = Perm(Perm(xi) + yi + 1);
  int ba = Perm(Perm(xi + 1) + yi), bb = Perm(Perm(xi + 1) + yi + 1);
  // Each corner's gradient is dotted with the offset from that corner, then blended along x and
  // finally y. At a lattice point the nearest corner's offset is zero and has all the weight, so n
  // is 0.
  float n = LerpUnclamped(LerpUnclamped(Grad(aa, x, y), Grad(ba, x - 1.0f, y), u),
                          LerpUnclamped(Grad(ab, x, y - 1.0f), Grad(bb, x - 1.0f, y - 1.0f), u), v);
  // The diagonal gradients reach at most 1 in magnitude over a cell.
  return Clamp01(0.5f + 0.5f * n);
}

}  // namespace engine::Mathf
