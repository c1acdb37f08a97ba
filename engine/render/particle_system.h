#pragma once
// ParticleSystem: emits particles over time and lets each live for its lifetime. Nothing is
// drawn; the system counts its live particles so that code can tell when an effect is over.
//
// Play starts emitting (from the start of its duration when it was stopped). Stop with
// StopEmitting ends emission at once while the particles already out live on (`IsAlive`
// stays true until the last one dies); StopEmittingAndClear removes them too. A system that
// does not loop stops emitting at the end of its duration. "With children" reaches every
// particle system in the object's hierarchy below it, the system itself included.
//
// Particles age on scaled game time in the update stage, while the object is active.

#include <vector>

#include "engine/object/component.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem final : public Component {
  AERIE_COMPONENT(ParticleSystem, Component)
 public:
  static void Describe(TypeBuilder<ParticleSystem>& t);

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (limited by maxParticles), playing or not.
  void Emit(int count);

  // Playing: started and not stopped (paused systems still count as playing).
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Emitting or holding live particles; with children, any system of the hierarchy.
  bool IsAlive(bool withChildren = true) const;
  // Seconds into the current duration.
  float time() const { return time_; }

  // Advances the system by `seconds` (the update stage calls it with the frame's delta).
  void Simulate(float seconds);

  // Authored settings.
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5.0f;
  float rateOverTime = 10.0f;
  int maxParticles = 1000;

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<ParticleSystem*> Targets(bool withChildren);
  void EmitOver(float seconds);

  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<float> particles_;  // remaining lifetime of each live particle
};

}  // namespace engine
