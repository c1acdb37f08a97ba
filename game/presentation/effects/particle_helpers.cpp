/*
 * Three particle components. ParticleSystemFollow carries live particles along with a moving
 * transform, ParticleCameraWrap keeps them in a cube around the main camera, and
 * AnimatorPlayEffects starts and stops listed effects by index. The first two copy the particles
 * into a buffer of their own, change positions there and hand them back.
 */
#include "game/presentation/effects/particle_helpers.h"

#include <cmath>
#include <span>

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace game {

// ---------------------------------------------------------------------------------------------
// ParticleSystemFollow

void ParticleSystemFollow::Describe(engine::TypeBuilder<ParticleSystemFollow>& t) {
  t.Field("strength", &ParticleSystemFollow::strength);
  t.Field("target", &ParticleSystemFollow::target);
}

void ParticleSystemFollow::Awake() {
  _ps = GetComponent<engine::ParticleSystem>();
  if (_ps.Get() == nullptr) {
    SetEnabled(false);
    return;
  }
  _particles.resize(static_cast<size_t>(std::max(_ps->maxParticles, 0)));
  // Without a target the component follows its own transform.
  _target = target.Get() != nullptr ? target.Get() : transform();
  // The starting pose for the first LateUpdate, which measures movement against it.
  _prevWorldToLocal = _target->worldToLocalMatrix();
}

void ParticleSystemFollow::LateUpdate() {
  engine::ParticleSystem* ps = _ps.Get();
  engine::Transform* followed = _target.Get();
  if (ps == nullptr || followed == nullptr) return;
  const size_t wanted = static_cast<size_t>(std::max(ps->maxParticles, 0));
  // The buffer grows if `maxParticles` was raised at run time and is never shrunk.
  if (_particles.size() < wanted) _particles.resize(wanted);
  // Takes a world position from where it was under the last pose to where it would be had it been
  // fixed to the transform. If that moved by 2 along x, a particle with strength 0.5 moves by 1.
  const engine::Matrix4x4 moved = followed->localToWorldMatrix() * _prevWorldToLocal;
  const int count = ps->GetParticles(std::span<engine::ParticleSystem::Particle>(_particles));
  for (int i = 0; i < count; ++i) {
    engine::ParticleSystem::Particle& p = _particles[static_cast<size_t>(i)];
    // 0 at birth and 1 at the end of life: 3 s left of 4 gives 0.25. A particle with no lifetime
    // counts as fully aged, which avoids dividing by 0.
    const float age =
        p.startLifetime > 0.0f ? 1.0f - engine::Mathf::Clamp01(p.remainingLifetime / p.startLifetime) : 1.0f;
    const float k = strength.Evaluate(age);
    if (k > 0.0f) p.position = engine::Vector3::Lerp(p.position, moved.MultiplyPoint(p.position), k);
  }
  ps->SetParticles(std::span<const engine::ParticleSystem::Particle>(_particles), count);
  // Stored after the particles are moved, so the next frame applies only the movement made since.
  _prevWorldToLocal = followed->worldToLocalMatrix();
}

// ---------------------------------------------------------------------------------------------
// ParticleCameraWrap

void ParticleCameraWrap::Describe(engine::TypeBuilder<ParticleCameraWrap>& t) {
  t.Field("range", &ParticleCameraWrap::range);
}

void ParticleCameraWrap::Update() {
  engine::Camera* camera = engine::Camera::main();
  engine::ParticleSystem* ps = GetComponent<engine::ParticleSystem>();
  if (camera == nullptr || ps == nullptr) return;
  const engine::Vector3 eye = camera->transform()->position();
  // Done before the range is checked, so the object follows the camera even with a range that
  // wraps nothing.
  transform()->SetPosition(eye);
  const float w = 2.0f * range;
  // Refuses 0, negative and invalid widths, as the wrap divides by this.
  if (!(w > 0.0f)) {
    if (!_warned)
      engine::Debug::LogErrorFormat("ParticleCameraWrap on '{}': range {} wraps nothing", gameObject()->name(), range);
    _warned = true;
    return;
  }
  const size_t wanted = static_cast<size_t>(std::max(ps->maxParticles, 0));
  if (_particles.size() < wanted) _particles.resize(wanted);
  const engine::Vector3 m = eye - engine::Vector3(range, range, range);
  const int count = ps->GetParticles(std::span<engine::ParticleSystem::Particle>(_particles));
  bool moved = false;
  auto wrap = [&](float& value, float min) {
    const float o = value - min;
    if (o >= 0.0f && o < w) return;
    // Shifts by whole widths, whatever the distance. With range 10 and the eye at 5 the cube runs
    // from -5 to 15: 18 becomes -2, and -7 becomes 13.
    value = min + (o - std::floor(o / w) * w);
    moved = true;
  };
  for (int i = 0; i < count; ++i) {
    engine::Vector3& p = _particles[static_cast<size_t>(i)].position;
    wrap(p.x, m.x);
    wrap(p.y, m.y);
    wrap(p.z, m.z);
  }
  // Nothing is written back on a frame in which every particle was already inside.
  if (moved) ps->SetParticles(std::span<const engine::ParticleSystem::Particle>(_particles), count);
}

// ---------------------------------------------------------------------------------------------
// AnimatorPlayEffects

void AnimatorPlayEffects::Describe(engine::TypeBuilder<AnimatorPlayEffects>& t) {
  t.Field("effects", &AnimatorPlayEffects::effects);
}

// Gives null for an index outside the list, an empty entry or an object without a particle system,
// and both callers then do nothing.
engine::ParticleSystem* AnimatorPlayEffects::Effect(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= effects.size()) return nullptr;
  engine::GameObject* go = effects[static_cast<size_t>(index)].Get();
  return go != nullptr ? go->GetComponent<engine::ParticleSystem>() : nullptr;
}

void AnimatorPlayEffects::PlayParticleEffect(int index) {
  engine::ParticleSystem* ps = Effect(index);
  if (ps == nullptr) return;
  // Activated first, so an effect whose object is kept switched off can be started.
  // StopParticleEffect leaves the object active.
  ps->gameObject()->SetActive(true);
  ps->Play();
}

void AnimatorPlayEffects::StopParticleEffect(int index) {
  if (engine::ParticleSystem* ps = Effect(index)) ps->Stop();
}

}  // namespace game
