/*
 * Turns a start, a target and a time into the points of a wavering line, holding no state between
 * calls. The caller owns the buffer and can size it with NoiseLinePointCount; BuildNoiseLine works
 * out the same count and cuts it to the buffer's length. The same inputs give the same line, so
 * movement comes from passing a changing time.
 */
#include "game/presentation/effects/noise_line.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace game {

using engine::Vector3;

int NoiseLinePointCount(float distance, const NoiseLineSettings& settings) {
  // Written as a negation so that a value that is not a number is refused too.
  if (!(settings.pointsPerUnit > 0.0f) || settings.maxPointCount < 1) return 1;
  // A distance of 3.2 at 2 points per unit gives floor(6.4) + 1 = 7 points.
  const float wanted = std::floor(distance * settings.pointsPerUnit) + 1.0f;
  // Compared as floats before the cast, since a huge or invalid distance would not fit an int.
  if (!(wanted < static_cast<float>(settings.maxPointCount))) return settings.maxPointCount;
  return std::max(1, static_cast<int>(wanted));
}

int BuildNoiseLine(std::span<Vector3> points, const Vector3& start, const Vector3& target,
                   const NoiseLineSettings& settings, float amplitude, const engine::AnimationCurve* curve,
                   float time) {
  if (points.empty()) return 0;
  const float distance = Vector3::Distance(start, target);
  const int n = std::min(NoiseLinePointCount(distance, settings), static_cast<int>(points.size()));
  points[0] = start;
  // Returns before the division by n - 1, which would be 0.
  if (n == 1) return 1;
  const float segment = distance / static_cast<float>(n - 1);
  const Vector3 dir = (target - start).normalized();
  const Vector3 side = Vector3::Cross(dir, Vector3::up).normalized();
  const Vector3 up2 = Vector3::Cross(dir, side).normalized();
  const float noiseTime = time * settings.noiseAnimSpeed;
  const float pan = time * settings.noisePanRate;
  const bool useCurve = curve != nullptr && curve->length() > 0;
  for (int i = 1; i < n; ++i) {
    const float fi = static_cast<float>(i);
    const float a = useCurve ? amplitude * curve->Evaluate(fi / static_cast<float>(n - 1)) : amplitude;
    // Sampled by distance along the line, not by index, so the waves keep their size when the
    // point count changes.
    const float x = pan + segment * fi * settings.noiseScale;
    const float upNoise = 2.0f * engine::Mathf::PerlinNoise(x, noiseTime) - 1.0f;
    // The shift of 50 reads another part of the noise, so the two directions do not move in step.
    const float sideNoise = 2.0f * engine::Mathf::PerlinNoise(x, noiseTime - 50.0f) - 1.0f;
    points[static_cast<size_t>(i)] = start + dir * (fi * segment) + up2 * (upNoise * a) + side * (sideNoise * a);
  }
  return n;
}

engine::AnimationCurve DefaultNoiseLineAmplitudeCurve() {
  return engine::AnimationCurve(
      {{0.0f, 0.0f, 0.0f, 0.0f}, {0.15f, 1.0f, 0.0f, 0.0f}, {0.85f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
}

}  // namespace game
