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
//
// Each particle has a position, a velocity, a rotation (degrees about the view axis, and a 3D
// rotation), an angular velocity, its remaining and start lifetimes, a size and a colour. New
// particles start at the system's origin (its object's position when simulating in world
// space) moving at `startSpeed` along the object's forward axis, with the authored start
// values; each step moves them by their velocity and turns them by their angular velocity.
// `GetParticles` copies the live particles into a caller's buffer and `SetParticles` writes
// them back (a particle given no remaining lifetime dies at the next step); neither allocates,
// so an effect that corrects its particles every frame costs no allocation.

#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/object/component.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };

class ParticleSystem final : public Component {
  AERIE_COMPONENT(ParticleSystem, Component)
 public:
  static void Describe(TypeBuilder<ParticleSystem>& t);

  // The rotation about the view axis is the z of the 3D rotation, as in the engine.
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    Vector3 rotation3D;         // degrees about each axis
    Vector3 angularVelocity3D;  // degrees per second about each axis
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    float startSize = 1.0f;
    Color startColor{1, 1, 1, 1};

    float rotation() const { return rotation3D.z; }
    void SetRotation(float degrees) { rotation3D.z = degrees; }
    float angularVelocity() const { return angularVelocity3D.z; }
    void SetAngularVelocity(float degreesPerSecond) { angularVelocity3D.z = degreesPerSecond; }
  };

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

  // Copies the live particles (as many as fit) into `buffer`; returns how many.
  int GetParticles(std::span<Particle> buffer) const;
  // Makes the first `count` particles of `buffer` the live ones (count clamped to the buffer
  // and to maxParticles; a negative count is refused with an error).
  void SetParticles(std::span<const Particle> buffer, int count);
  void SetParticles(std::span<const Particle> buffer) { SetParticles(buffer, static_cast<int>(buffer.size())); }

  // Authored settings.
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5.0f;
  float rateOverTime = 10.0f;
  int maxParticles = 1000;
  float startSpeed = 0.0f;
  float startSize = 1.0f;
  float startRotation = 0.0f;  // degrees
  Color startColor{1, 1, 1, 1};
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<ParticleSystem*> Targets(bool withChildren);
  void EmitOver(float seconds);
  // A new particle with the start values and `life` seconds left.
  Particle NewParticle(float life) const;

  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<Particle> particles_;  // the live particles
};

}  // namespace engine
