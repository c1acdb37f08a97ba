/*
 * Builds a whip's rope as a noisy line between two end points and hands it to a line renderer. The
 * owner sets the end points and calls DoUpdate, which advances the amplitude tween, fills the
 * shared point buffer and passes on the part in use. The tween setters only record a target, a
 * rate and an end time.
 */
#include "game/presentation/effects/whip_rope.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "game/core/timers/game_clock.h"
#include "game/presentation/effects/noise_line.h"

namespace game {

void WhipRope::Describe(engine::TypeBuilder<WhipRope>& t) {
  t.Field("_lineRenderer", &WhipRope::_lineRenderer);
  t.Field("_amplitudeCurve", &WhipRope::_amplitudeCurve);
  t.Field("_noiseScale", &WhipRope::_noiseScale);
  t.Field("_noiseAmplitude", &WhipRope::_noiseAmplitude);
  t.Field("_noiseAnimSpeed", &WhipRope::_noiseAnimSpeed);
  t.Field("_noisePanRate", &WhipRope::_noisePanRate);
  t.Field("_pointsPerUnit", &WhipRope::_pointsPerUnit);
  t.Field("_maxPointCount", &WhipRope::_maxPointCount);
}

WhipRope::WhipRope() : _amplitudeCurve(DefaultNoiseLineAmplitudeCurve()) {}

void WhipRope::Awake() {
  if (!_lineRenderer) _lineRenderer = GetComponent<engine::LineRenderer>();
  EnsurePoints();
}

void WhipRope::EnsurePoints() {
  // At least one point, even for a maximum of 0 or less. The buffer only grows, so a lower maximum
  // leaves unused entries at its end.
  const size_t wanted = static_cast<size_t>(std::max(_maxPointCount, 1));
  if (points.size() < wanted) points.resize(wanted);
}

void WhipRope::SetNoiseAmplitudeScale(float newScale, float tweenDuration) {
  if (tweenDuration <= 0.0f) {
    _noiseAmplitudeScale = newScale;
    _noiseAmplitudeTargetTime = -1.0f;
    return;
  }
  _noiseAmplitudeTargetScale = newScale;
  // Change per second: going from 1 to 2.5 in 0.15 s gives 10.
  _noiseAmplitudeTargetRate = (newScale - _noiseAmplitudeScale) / tweenDuration;
  _noiseAmplitudeTargetTime = clock::LevelTime() + tweenDuration;
}

void WhipRope::ResetNoiseAmplitudeScale() {
  _noiseAmplitudeScale = 1.0f;
  _noiseAmplitudeTargetTime = -1.0f;
}

void WhipRope::DoUpdate() {
  const float now = clock::LevelTime();
  // -1 marks that no tween is running.
  if (_noiseAmplitudeTargetTime != -1.0f) {
    if (now < _noiseAmplitudeTargetTime) {
      _noiseAmplitudeScale += _noiseAmplitudeTargetRate * clock::DeltaTime();
    } else {
      // Sets the exact target, removing the error left by adding up frame steps.
      _noiseAmplitudeScale = _noiseAmplitudeTargetScale;
      _noiseAmplitudeTargetTime = -1.0f;
    }
  }
  // Written as "not above 0" so that a NaN spacing is caught too. The flag limits the error to
  // once per rope.
  if ((!(_pointsPerUnit > 0.0f) || _maxPointCount < 1) && !loggedBadCounts_) {
    loggedBadCounts_ = true;
    engine::Debug::LogError(
        fmt::format("WhipRope '{}': _pointsPerUnit {} and _maxPointCount {} must be above 0; the rope draws one point",
                    gameObject()->name(), _pointsPerUnit, _maxPointCount));
  }
  // Repeated here because the maximum may have changed since Awake.
  EnsurePoints();
  NoiseLineSettings settings{_noiseScale, _noiseAnimSpeed, _noisePanRate, _pointsPerUnit, _maxPointCount};
  const float a = _noiseAmplitude * _noiseAmplitudeScale;
  // With a curve the swing is the square of the amplitude times the curve: small ropes
  // (amplitude below 1) calm down faster than they shrink.
  const bool useCurve = _amplitudeCurve.length() > 0;
  // With a curve, an amplitude of 0.5 swings by 0.25 and one of 2 by 4; without one it is used as
  // it is.
  pointCount_ = BuildNoiseLine(points, _startPos, _targetPos, settings, useCurve ? a * a : a,
                               useCurve ? &_amplitudeCurve : nullptr, now);
  if (_lineRenderer) {
    if (_lineRenderer->positionCount() != pointCount_) _lineRenderer->SetPositionCount(pointCount_);
    // Passes only the points just built, since the buffer may be longer.
    _lineRenderer->SetPositions(std::span<const engine::Vector3>(points.data(), static_cast<size_t>(pointCount_)));
  }
}

}  // namespace game
