/*
 * Draws a timed arc between an attach point and a target by rebuilding a noisy line on each
 * updater pass. Awake has to run first with a line renderer set, since it sizes the buffers that
 * later frames overwrite in place. Zap picks the ends, starts the clock and the pooled effects,
 * draws one frame at once and then registers the per-frame callback. That callback either redraws
 * from the current end positions or calls Stop, which drops the ends, the effects and the
 * registration together. The update handle doubles as the running flag.
 */
#include "game/presentation/effects/zapper.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/render/particle_system.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/timers/game_clock.h"
#include "game/core/vr_services/vr_services.h"
#include "game/presentation/effects/noise_line.h"

namespace game {

using engine::Vector3;

namespace {

// A target or attach point counts as gone when its reference is null or when its object is
// inactive in the hierarchy.
bool Present(const engine::Transform* t) { return t != nullptr && t->gameObject()->activeInHierarchy(); }

}  // namespace

void Zapper::Describe(engine::TypeBuilder<Zapper>& t) {
  t.Field("lineRenderer", &Zapper::lineRenderer);
  t.Field("attachPoints", &Zapper::attachPoints);
  t.Field("duration", &Zapper::duration);
  t.Field("castEffectPrefab", &Zapper::castEffectPrefab);
  t.Field("impactEffectPrefab", &Zapper::impactEffectPrefab);
  t.Field("colorOverDuration", &Zapper::colorOverDuration);
  t.Field("_amplitudeCurve", &Zapper::_amplitudeCurve);
  t.Field("_amplitudeOverTime", &Zapper::_amplitudeOverTime);
  t.Field("_noiseScale", &Zapper::_noiseScale);
  t.Field("_noiseAmplitude", &Zapper::_noiseAmplitude);
  t.Field("_noiseAnimSpeed", &Zapper::_noiseAnimSpeed);
  t.Field("_noisePanRate", &Zapper::_noisePanRate);
  t.Field("pointsPerUnit", &Zapper::pointsPerUnit);
  t.Field("maxPointCount", &Zapper::maxPointCount);
}

// The default over-time curve is linear from (0, 0) to (1, 1), so halfway through the arc an
// amplitude of 1 is scaled to 0.5.
Zapper::Zapper()
    : _amplitudeCurve(DefaultNoiseLineAmplitudeCurve()),
      _amplitudeOverTime(engine::AnimationCurve::Linear(0, 0, 1, 1)) {}

void Zapper::Awake() {
  // Without a line renderer created_ stays false, and Zap then returns before it touches the
  // renderer or the buffers.
  if (!lineRenderer) return;
  created_ = true;
  // UpdateZap fills the line with world positions, so the renderer must not apply its own
  // transform to them.
  lineRenderer->SetUseWorldSpace(true);
  lineRenderer->SetEnabled(false);
  // The lower bound of 1 keeps a negative count from turning into a huge size_t.
  _points.resize(static_cast<size_t>(std::max(maxPointCount, 1)));
  // Falling back to the own transform gives Zap's modulo a divisor of at least 1.
  if (attachPoints.empty()) attachPoints.emplace_back(transform());
  // UpdateZap assigns these keys by index, so two colour keys and four alpha keys must exist
  // before the first zap.
  colorKeys = {{engine::Color(1, 1, 1, 1), 0.0f}, {engine::Color(1, 1, 1, 1), 1.0f}};
  alphaKeys = {{0.0f, 0.0f}, {1.0f, 0.01f}, {1.0f, 0.99f}, {0.0f, 1.0f}};
}

// Disabling ends the arc for good; enabling the component again does not resume it.
void Zapper::OnDisable() { Stop(); }

float Zapper::ElapsedFraction() const {
  // The negated comparison also catches NaN, so the division by duration is reached only with a
  // positive value.
  if (!(duration > 0.0f)) return 1.0f;
  return zapTimer.Percent(duration);
}

// Calling this during an arc moves on to the next attach point and restarts the clock, while the
// updater registration and any held effects are kept.
void Zapper::Zap(engine::Transform* newTarget) {
  if (!created_) return;
  if (!(duration > 0.0f)) {
    engine::Debug::LogError(fmt::format("Zapper '{}': duration {} must be above 0; the arc ends on the next frame",
                                        gameObject()->name(), duration));
  }
  // The index is wrapped before use as well as after, because the list may have become shorter
  // since the last zap. With two points the sequence is 0, 1, 0.
  _attachIndex %= static_cast<int>(attachPoints.size());
  attach = attachPoints[static_cast<size_t>(_attachIndex)];
  _attachIndex = (_attachIndex + 1) % static_cast<int>(attachPoints.size());
  target = newTarget;
  // Remembered apart from the target reference, so that a null target later in the arc can be told
  // from an arc aimed at the player.
  targetPlayer = newTarget == nullptr;
  zapTimer.Set(std::max(duration, 0.0f));
  StartEffect(castEffectPrefab.Get(), castEffectInstance, &Zapper::OnCastEffectReturned);
  StartEffect(impactEffectPrefab.Get(), impactEffectInstance, &Zapper::OnImpactEffectReturned);
  // Runs after the effects are started, so that they are placed at the arc's ends within the same
  // call.
  UpdateZap(false);
  // A zap during a running arc finds a valid handle and adds no second callback.
  if (!updateHandle.IsValid()) {
    if (Updater* updater = Updater::instance()) updateHandle = updater->AddUpdate([this] { UpdateZap(true); });
  }
  lineRenderer->SetEnabled(true);
}

// Reuses an effect that is still held by resetting its return timer and replaying its particles;
// otherwise takes one from the pools. A null prefab, missing pools or a failed take leave the arc
// without that effect.
void Zapper::StartEffect(PooledPrefab* prefab, engine::Ref<PooledPrefab>& instance, void (Zapper::*onReturn)()) {
  if (prefab == nullptr) return;
  if (PooledPrefab* held = instance.Get()) {
    held->SetReturnTimer(held->lifetime);
    if (auto* ps = held->GetComponent<engine::ParticleSystem>()) ps->Play();
    return;
  }
  PrefabPools* pools = PrefabPools::instance();
  if (pools == nullptr) return;
  PooledPrefab* taken = pools->GetInstance(prefab, nullptr, true, false);
  if (taken == nullptr) return;
  instance = taken;
  // Tells this zapper when the pool takes the effect back, so it stops moving an instance that may
  // be handed out again.
  taken->OnReturnToPool.Add(engine::CallbackList<>::Callback(this, onReturn));
}

// The callback must be the one given to StartEffect, or the removal finds no match. This only
// gives up the reference; it does not itself return the instance to the pool.
void Zapper::ReleaseEffect(engine::Ref<PooledPrefab>& instance, void (Zapper::*onReturn)()) {
  if (PooledPrefab* held = instance.Get())
    held->OnReturnToPool.Remove(engine::CallbackList<>::Callback(this, onReturn));
  instance = nullptr;
}

void Zapper::OnCastEffectReturned() { ReleaseEffect(castEffectInstance, &Zapper::OnCastEffectReturned); }
void Zapper::OnImpactEffectReturned() { ReleaseEffect(impactEffectInstance, &Zapper::OnImpactEffectReturned); }

// The flag is false for the draw inside Zap and true for updater passes; only the latter may end
// the arc on time.
void Zapper::UpdateZap(bool timed) {
  const bool targetGone = !targetPlayer && !Present(target.Get());
  // The update at the zap itself draws the first frame even of an arc without duration.
  if ((timed && zapTimer.finished()) || !Present(attach.Get()) || targetGone) {
    Stop();
    return;
  }
  attachPos = attach->position();
  if (targetPlayer) {
    // Without a VR manager or a head, targetPos keeps its last value and the arc goes on.
    if (IVRModeManager* vr = IVRModeManager::instance()) {
      if (engine::Transform* head = vr->ActiveConfig().head.Get()) targetPos = head->position() - Vector3::up * 0.25f;
    }
  } else {
    targetPos = target->position();
  }
  // Both effects share the direction from the attach point to the target, so the impact effect
  // faces along the arc rather than back at its origin.
  const engine::Quaternion look = engine::Quaternion::LookRotation(targetPos - attachPos);
  if (PooledPrefab* cast = castEffectInstance.Get()) cast->transform()->SetPositionAndRotation(attachPos, look);
  if (PooledPrefab* impact = impactEffectInstance.Get()) impact->transform()->SetPositionAndRotation(targetPos, look);

  const float p = ElapsedFraction();
  float amplitude = _noiseAmplitude;
  if (_amplitudeOverTime.length() > 0) amplitude *= _amplitudeOverTime.Evaluate(p);
  const NoiseLineSettings settings{_noiseScale, _noiseAnimSpeed, _noisePanRate, pointsPerUnit, maxPointCount};
  pointCount_ = BuildNoiseLine(_points, attachPos, targetPos, settings, amplitude,
                               _amplitudeCurve.length() > 0 ? &_amplitudeCurve : nullptr, clock::LevelTime());
  // The renderer needs room for the new count before the positions are written.
  if (lineRenderer->positionCount() != pointCount_) lineRenderer->SetPositionCount(pointCount_);
  lineRenderer->SetPositions(std::span<const Vector3>(_points.data(), static_cast<size_t>(pointCount_)));

  const engine::Color c = colorOverDuration.Evaluate(p);
  colorKeys[0] = {c, 0.0f};
  colorKeys[1] = {c, 1.0f};
  // For a length of 2 the fade is 0.1 / 2 * 0.9 = 0.045 of the line. The floor of 0.21 caps m at
  // about 0.429, which keeps the second alpha key before the third and avoids a division by zero
  // when both ends coincide.
  const float length = std::max(Vector3::Distance(attachPos, targetPos), 0.21f);
  const float m = 0.1f / length * 0.9f;
  alphaKeys[0] = {0.0f, 0.0f};
  alphaKeys[1] = {c.a, m};
  alphaKeys[2] = {c.a, 1.0f - m};
  alphaKeys[3] = {0.0f, 1.0f};
  gradient.AssignKeys(colorKeys, alphaKeys);
  lineRenderer->SetColorGradient(gradient);
}

// Can be called when no arc is running, and is also reached from inside the updater callback when
// an arc ends.
void Zapper::Stop() {
  attach = nullptr;
  target = nullptr;
  targetPlayer = false;
  // Particles are stopped before the releases below, which clear the references needed to reach
  // them.
  for (auto* held : {castEffectInstance.Get(), impactEffectInstance.Get()}) {
    if (held == nullptr) continue;
    if (auto* ps = held->GetComponent<engine::ParticleSystem>()) ps->Stop();
  }
  ReleaseEffect(castEffectInstance, &Zapper::OnCastEffectReturned);
  ReleaseEffect(impactEffectInstance, &Zapper::OnImpactEffectReturned);
  if (lineRenderer) lineRenderer->SetEnabled(false);
  if (updateHandle.IsValid()) {
    if (Updater* updater = Updater::instance()) updater->RemoveUpdate(updateHandle);
    // Invalidated even when the updater is already gone, so isZapping turns false either way.
    updateHandle.Invalidate();
  }
}

}  // namespace game
