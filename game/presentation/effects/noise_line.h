#pragma once
// The noisy line shared by the whip rope and the zapper's arc: a straight line from start to
// target cut into evenly spaced points, every point but the first pushed sideways by two
// scrolling Perlin-noise signals. The amplitude of point i is `amplitude` times
// `curve`(i / (n - 1)) when a curve with keys is given, else `amplitude` alone.

#include <span>

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"

namespace game {

struct NoiseLineSettings {
  float noiseScale = 0.5f;
  float noiseAnimSpeed = 2.0f;
  float noisePanRate = 10.0f;
  float pointsPerUnit = 2.0f;
  int maxPointCount = 100;
};

// Points for a line of length `distance`: one per 1 / pointsPerUnit plus the start, at most
// maxPointCount; 1 when either setting is unusable (the caller logs it).
int NoiseLinePointCount(float distance, const NoiseLineSettings& settings);

// Writes the line's points into `points` (at least the count above long) at level time `time`
// and returns how many it wrote. A line straight up or down has no sideways directions and
// stays straight.
int BuildNoiseLine(std::span<engine::Vector3> points, const engine::Vector3& start, const engine::Vector3& target,
                   const NoiseLineSettings& settings, float amplitude, const engine::AnimationCurve* curve, float time);

// The rope and the arc's amplitude along the line: 0 at the ends, 1 from 0.15 to 0.85.
engine::AnimationCurve DefaultNoiseLineAmplitudeCurve();

}  // namespace game
