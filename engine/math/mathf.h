#pragma once
// Scalar helpers with the engine's conventions: angles in degrees, clamped
// interpolation by default, explicit delta time for the damping functions.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace engine {

namespace Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
// The smallest positive float (a denormal), as the engine defines it.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Sqrt(float f) { return std::sqrt(f); }
inline float Abs(float f) { return std::fabs(f); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float f) { return std::exp(f); }
inline float Log(float f) { return std::log(f); }
inline float Log(float f, float p) { return std::log(f) / std::log(p); }
inline float Log10(float f) { return std::log10(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

// Rounds half-way values to the even neighbour (banker's rounding): 0.5 -> 0,
// 1.5 -> 2, 2.5 -> 2, -0.5 -> -0.
float Round(float f);
int RoundToInt(float f);

inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
// The smallest and largest of several values; 0 for none.
float Min(std::initializer_list<float> values);
float Max(std::initializer_list<float> values);

// Integer versions. Templates, so that a call mixing a float with integer
// literals (Clamp(x, 0, 1)) resolves to the float version instead of being
// ambiguous; all arguments must have the same integer type.
template <std::integral T>
T Abs(T v) {
  return v < 0 ? -v : v;
}
template <std::integral T>
T Min(T a, T b) {
  return a < b ? a : b;
}
template <std::integral T>
T Max(T a, T b) {
  return a > b ? a : b;
}
template <std::integral T>
T Clamp(T value, T min, T max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

inline float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
inline float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
float SmoothStep(float from, float to, float t);

// Whether two floats are equal within a relative tolerance of 1e-6.
bool Approximately(float a, float b);

// t wrapped into [0, length].
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);
// The shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);

float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring towards target. currentVelocity is carried between
// calls by the caller. A delta time of zero or less leaves both unchanged.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                      float deltaTime);

float Gamma(float value, float absmax, float gamma);
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

bool IsPowerOfTwo(int value);
int NextPowerOfTwo(int value);
int ClosestPowerOfTwo(int value);

// Smooth 2D gradient noise in [0, 1]; exactly 0.5 at integer lattice points.
// Repeats every 256 units along each axis.
float PerlinNoise(float x, float y);

}  // namespace Mathf

}  // namespace engine
