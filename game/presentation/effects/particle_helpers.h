#pragma once
// Particle helpers: particles that follow a transform's movement by age, particles wrapped into
// a box that travels with the main camera, and effect switches for animation events.

#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/matrix4x4.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/particle_system.h"

namespace game {

// Each late frame, every live particle moves with the followed transform's change since the
// last frame, weighted by `strength` over the particle's normalised age. Without a particle
// system on its object the component disables itself.
class ParticleSystemFollow : public engine::Behaviour {
  AERIE_COMPONENT(ParticleSystemFollow, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<ParticleSystemFollow>& t);

  engine::AnimationCurve strength;
  engine::Ref<engine::Transform> target;  // its own transform when unset

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::ParticleSystem> _ps;
  std::vector<engine::ParticleSystem::Particle> _particles;  // the system's maximum count
  engine::Matrix4x4 _prevWorldToLocal;
  engine::Ref<engine::Transform> _target;
};

// Each frame, with a main camera, the system moves to the camera and every particle coordinate
// outside the box of half-size `range` around the camera wraps back into it. A range of 0 or
// less is logged once and wraps nothing.
class ParticleCameraWrap : public engine::Behaviour {
  AERIE_COMPONENT(ParticleCameraWrap, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<ParticleCameraWrap>& t);

  float range = 10.0f;

 protected:
  void Update() override;

 private:
  std::vector<engine::ParticleSystem::Particle> _particles;
  bool _warned = false;
};

// Plays and stops the particle effects of a list of objects by index; an index past the end or
// an object without a particle system does nothing.
class AnimatorPlayEffects : public engine::Behaviour {
  AERIE_COMPONENT(AnimatorPlayEffects, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<AnimatorPlayEffects>& t);

  void PlayParticleEffect(int index);
  void StopParticleEffect(int index);

  std::vector<engine::Ref<engine::GameObject>> effects;

 private:
  engine::ParticleSystem* Effect(int index) const;
};

}  // namespace game
