/*
 * Steps a four-word xorshift state and shapes its 32-bit outputs into floats, ints, points and
 * rotations. The samplers all draw through NextUInt, so the number and order of draws are part of
 * the sequence: adding or swapping one changes later results for the same seed. The engine-wide
 * generator is a single instance, built on first use.
 */
#include "engine/math/random.h"

#include <cmath>

namespace engine {

namespace {
constexpr uint32_t kStartupSeed = 0;
}  // namespace

void RandomGenerator::InitState(uint32_t seed) {
  // Spread the seed over the four words with the Mersenne-Twister initialiser,
  // so that nearby seeds start far apart.
  state_.s0 = seed;
  // The + 1 keeps seed 0 from giving four zero words: s0 = 0 leads to s1 = 1.
  state_.s1 = state_.s0 * 1812433253u + 1u;
  state_.s2 = state_.s1 * 1812433253u + 1u;
  state_.s3 = state_.s2 * 1812433253u + 1u;
}

void RandomGenerator::SetState(State s) {
  if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0) {
    InitState(0);
    return;
  }
  state_ = s;
}

uint32_t RandomGenerator::NextUInt() {
  // Taken before the words move down, because the next line overwrites s0.
  uint32_t t = state_.s0 ^ (state_.s0 << 11);
  state_.s0 = state_.s1;
  state_.s1 = state_.s2;
  state_.s2 = state_.s3;
  state_.s3 = (state_.s3 ^ (state_.s3 >> 19)) ^ (t ^ (t >> 8));
  return state_.s3;
}

float RandomGenerator::value() { return static_cast<float>(NextUInt() & 0x007FFFFFu) * (1.0f / 8388607.0f); }

float RandomGenerator::Range(float min, float max) {
  float t = value();
  return min + (max - min) * t;
}

int RandomGenerator::Range(int min, int max) {
  // Returns without a draw, and keeps % range from dividing by zero.
  if (min == max) return min;
  // Widen: max - min can overflow an int.
  if (min < max) {
    // Range(-2, 3) has range 5, so the result is -2 plus 0 to 4.
    uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % range));
  }
  uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(min - static_cast<int64_t>(NextUInt() % range));
}

Vector3 RandomGenerator::onUnitSphere() {
  float z = Range(-1.0f, 1.0f);
  float phi = Range(0.0f, 2.0f * Mathf::PI);
  float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

Vector3 RandomGenerator::insideUnitSphere() {
  Vector3 dir = onUnitSphere();
  // Volume grows with the cube of the radius; without the cube root, points would crowd the
  // centre.
  return dir * std::cbrt(value());
}

Vector2 RandomGenerator::insideUnitCircle() {
  float phi = Range(0.0f, 2.0f * Mathf::PI);
  // A draw of 0.25 gives radius 0.5, which encloses a quarter of the disc's area.
  float r = std::sqrt(value());
  return {r * std::cos(phi), r * std::sin(phi)};
}

Quaternion RandomGenerator::rotation() {
  // Shoemake's method: uniform over the rotation group.
  float u1 = value(), u2 = Range(0.0f, 2.0f * Mathf::PI), u3 = Range(0.0f, 2.0f * Mathf::PI);
  // a * a + b * b is 1, so the quaternion has unit length up to rounding.
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

namespace Random {

RandomGenerator& Global() {
  static RandomGenerator generator(kStartupSeed);
  return generator;
}

void Reset() { Global().InitState(kStartupSeed); }

}  // namespace Random

}  // namespace engine
