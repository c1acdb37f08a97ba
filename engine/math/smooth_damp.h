#pragma once
// The critically damped spring behind Vector2::SmoothDamp and Vector3::SmoothDamp: one body
// for every vector type, so the two cannot drift apart.

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

template <typename V>
V SmoothDampVector(V current, V target, V& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
  // No time passed: nothing moves. (Going on would divide by zero below.)
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  // A cheap, accurate approximation of exp(-omega * deltaTime).
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  V originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  float sq = change.sqrMagnitude();
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  target = current - change;
  V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  V output = target + (change + temp) * exp;
  // Never overshoot the target.
  if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    currentVelocity = V::zero;
  }
  return output;
}

}  // namespace engine
