#pragma once
// Zapper: a timed lightning arc from one of its attach points (used in turn) to a target, or to
// the player's head, with pooled cast and impact effects at its ends. The arc is a noisy line
// whose swing grows with the arc's elapsed fraction and whose colour follows
// colorOverDuration; it fades out over its last 0.09 units at each end.
//
//   - type: Zapper
//     fields: {lineRenderer: {ref: 3, component: LineRenderer}, duration: 0.6,
//              castEffectPrefab: {template: zap_cast}, impactEffectPrefab: {template: zap_hit}}

#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/gradient.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/render/line_renderer.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/timers/simple_timer.h"
#include "game/core/updater/updater.h"

namespace game {

class Zapper : public engine::Behaviour {
  AERIE_COMPONENT(Zapper, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<Zapper>& t);
  Zapper();

  void Awake() override;
  void OnDisable() override;

  // Starts an arc from the next attach point to newTarget, or to the player's head without one.
  void Zap(engine::Transform* newTarget);
  void Stop();

  // The arc's elapsed fraction; not clamped (past the end it exceeds 1), and 1 for a
  // duration of 0 or less.
  float ElapsedFraction() const;
  bool isZapping() const { return updateHandle.IsValid(); }

  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<engine::Ref<engine::Transform>> attachPoints;
  float duration = 0.0f;
  engine::Ref<PooledPrefab> castEffectPrefab;
  engine::Ref<PooledPrefab> impactEffectPrefab;
  engine::Gradient colorOverDuration;
  engine::AnimationCurve _amplitudeCurve;
  engine::AnimationCurve _amplitudeOverTime;
  float _noiseScale = 0.5f;
  float _noiseAmplitude = 1.0f;
  float _noiseAnimSpeed = 2.0f;
  float _noisePanRate = 10.0f;
  float pointsPerUnit = 2.0f;
  int maxPointCount = 50;

  int _attachIndex = 0;
  std::vector<engine::Vector3> _points;
  engine::Ref<engine::Transform> attach;
  engine::Ref<engine::Transform> target;
  bool targetPlayer = false;
  engine::Vector3 attachPos;
  engine::Vector3 targetPos;
  Updater::UpdateHandle updateHandle;
  SimpleTimer zapTimer;
  engine::Ref<PooledPrefab> castEffectInstance;
  engine::Ref<PooledPrefab> impactEffectInstance;
  engine::Gradient gradient;
  std::vector<engine::GradientColorKey> colorKeys;
  std::vector<engine::GradientAlphaKey> alphaKeys;

  // Points drawn by the last frame of the arc.
  int pointCount() const { return pointCount_; }

 private:
  void UpdateZap(bool timed);
  void StartEffect(PooledPrefab* prefab, engine::Ref<PooledPrefab>& instance, void (Zapper::*onReturn)());
  void ReleaseEffect(engine::Ref<PooledPrefab>& instance, void (Zapper::*onReturn)());
  void OnCastEffectReturned();
  void OnImpactEffectReturned();

  bool created_ = false;
  int pointCount_ = 0;
};

}  // namespace game
