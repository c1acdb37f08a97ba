#pragma once
// WhipRope: the visible rope of a whip. Its owner sets the two end points and calls DoUpdate
// once a frame; the rope is a noisy line whose sideways swing follows the amplitude curve
// along the rope (the square of the amplitude, times the curve) and a tweenable scale.
//
//   - type: WhipRope
//     fields: {_noiseAmplitude: 0.3, _pointsPerUnit: 4, _maxPointCount: 100}

#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/render/line_renderer.h"

namespace game {

class WhipRope : public engine::Behaviour {
  AERIE_COMPONENT(WhipRope, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<WhipRope>& t);
  WhipRope();

  void Awake() override;

  void SetEndPoints(const engine::Vector3& start, const engine::Vector3& target) {
    _startPos = start;
    _targetPos = target;
  }
  // At once (and any tween ends) when tweenDuration <= 0; else a linear tween over that time.
  void SetNoiseAmplitudeScale(float newScale, float tweenDuration);
  void ResetNoiseAmplitudeScale();
  float noiseAmplitudeScale() const { return _noiseAmplitudeScale; }
  void SetNoiseAmplitudeScaleValue(float value) { _noiseAmplitudeScale = value; }

  // Advances the tween, rebuilds the points and hands them to the line renderer.
  void DoUpdate();

  // Points used by the last DoUpdate.
  int pointCount() const { return pointCount_; }

  engine::Ref<engine::LineRenderer> _lineRenderer;
  engine::AnimationCurve _amplitudeCurve;
  float _noiseScale = 0.5f;
  float _noiseAmplitude = 1.0f;
  float _noiseAnimSpeed = 2.0f;
  float _noisePanRate = 10.0f;
  float _pointsPerUnit = 2.0f;
  int _maxPointCount = 100;
  engine::Vector3 _startPos;
  engine::Vector3 _targetPos;
  float _noiseAmplitudeScale = 1.0f;
  float _noiseAmplitudeTargetScale = 1.0f;
  float _noiseAmplitudeTargetTime = -1.0f;
  float _noiseAmplitudeTargetRate = -1.0f;
  std::vector<engine::Vector3> points;

 private:
  void EnsurePoints();

  int pointCount_ = 0;
  bool loggedBadCounts_ = false;
};

}  // namespace game
