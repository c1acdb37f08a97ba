#pragma once
// Seedable pseudo-random numbers (xorshift128). RandomGenerator is an instance
// the game can own; Random is the engine-wide one, seeded by InitState.
//
// The same seed gives the same sequence on every machine. The engine-wide
// generator starts from a fixed seed so that runs repeat; like the rest of the
// engine it belongs to the main thread (give worker jobs their own generator).

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class RandomGenerator {
 public:
  // The whole generator state, to save and restore a sequence.
  struct State {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  explicit RandomGenerator(uint32_t seed = 0) { InitState(seed); }

  void InitState(uint32_t seed);
  State state() const { return state_; }
  // A state of all zeros would repeat zero forever; it is replaced by seed 0's state.
  void SetState(State s);

  // The next raw 32 bits.
  uint32_t NextUInt();
  // A float in [0, 1], both ends included.
  float value();
  // A float in [min, max], both ends included (either order).
  float Range(float min, float max);
  // An int in [min, max): max excluded; min when they are equal; in (max, min]
  // when min is the larger.
  int Range(int min, int max);
  // A point inside (or on) the unit sphere, uniform over the ball.
  Vector3 insideUnitSphere();
  // A point on the unit sphere, uniform over its surface.
  Vector3 onUnitSphere();
  // A point inside (or on) the unit circle, uniform over the disc.
  Vector2 insideUnitCircle();
  // A uniformly distributed rotation.
  Quaternion rotation();
  Quaternion rotationUniform() { return rotation(); }

  // Fisher-Yates: every order equally likely.
  template <typename T>
  void Shuffle(std::span<T> items) {
    for (size_t i = items.size(); i > 1; --i) {
      size_t j = static_cast<size_t>(Range(0, static_cast<int>(i)));
      using std::swap;
      swap(items[i - 1], items[j]);
    }
  }
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    Shuffle(std::span<T>(items));
  }

 private:
  State state_;
};

// The engine-wide generator.
namespace Random {
RandomGenerator& Global();
inline void InitState(uint32_t seed) { Global().InitState(seed); }
inline RandomGenerator::State state() { return Global().state(); }
inline void SetState(RandomGenerator::State s) { Global().SetState(s); }
inline float value() { return Global().value(); }
inline float Range(float min, float max) { return Global().Range(min, max); }
inline int Range(int min, int max) { return Global().Range(min, max); }
inline Vector3 insideUnitSphere() { return Global().insideUnitSphere(); }
inline Vector3 onUnitSphere() { return Global().onUnitSphere(); }
inline Vector2 insideUnitCircle() { return Global().insideUnitCircle(); }
inline Quaternion rotation() { return Global().rotation(); }
inline Quaternion rotationUniform() { return Global().rotation(); }
template <typename T>
void Shuffle(std::vector<T>& items) {
  Global().Shuffle(items);
}
template <typename T>
void Shuffle(std::span<T> items) {
  Global().Shuffle(items);
}
// Back to the start-up seed (test fixtures call this between tests).
void Reset();
}  // namespace Random

}  // namespace engine
