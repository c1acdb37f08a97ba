/*
 * Runs a particle effect as a list of live particles and three flags: playing, paused and
 * emitting. Each update passes the frame's time to Simulate, which ages and moves the particles
 * already out, removes the dead and only then emits new ones through EmitOver. Play, Stop, Pause
 * and Clear change the flags or the list, for one system or its hierarchy. Code may also add or
 * replace particles directly, within maxParticles.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"

namespace engine {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("rateOverTime", &ParticleSystem::rateOverTime);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startRotation", &ParticleSystem::startRotation);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("simulationSpace", &ParticleSystem::simulationSpace);
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Awake() {
  // Starts this system alone, so that a system below it follows its own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    // Resuming clears only the pause, so the time, the emission carry and the emitting flag go on
    // from where they were.
    if (ps->paused_) {
      ps->paused_ = false;
      continue;
    }
    if (!ps->playing_) {
      ps->time_ = 0.0f;
      ps->emitCarry_ = 0.0f;
    }
    ps->playing_ = true;
    ps->emitting_ = true;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    // Particles left in the list still age and die, because Simulate does not look at playing_.
    ps->playing_ = false;
    ps->paused_ = false;
    ps->emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) {
    if (ps->playing_) ps->paused_ = true;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Targets(withChildren)) ps->particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // The lower bound of 0 matters when maxParticles is below the live count, since std::clamp needs
  // its upper limit not to be under its lower one. With 995 of 1000 live, Emit(10) adds 5.
  const int room = std::max(0, maxParticles - particleCount());
  const int n = std::clamp(count, 0, room);
  particles_.insert(particles_.end(), static_cast<size_t>(n), NewParticle(std::max(0.0f, startLifetime)));
}

// The life left is passed separately from startLifetime because a particle born part way through a
// step has already used some of it.
ParticleSystem::Particle ParticleSystem::NewParticle(float life) const {
  Particle p;
  const Transform* t = transform();
  const bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  p.position = world && t != nullptr ? t->position() : Vector3::zero;
  const Vector3 forward = world && t != nullptr ? t->forward() : Vector3::forward;
  p.velocity = forward * startSpeed;
  p.rotation3D = Vector3(0, 0, startRotation);
  p.remainingLifetime = life;
  p.startLifetime = std::max(0.0f, startLifetime);
  p.startSize = startSize;
  p.startColor = startColor;
  return p;
}

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
  const size_t n = std::min(buffer.size(), particles_.size());
  std::copy_n(particles_.begin(), n, buffer.begin());
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> buffer, int count) {
  // Checked before the cast below, which would turn a negative count into a huge unsigned one.
  if (count < 0) {
    Debug::LogError(fmt::format("Particle system '{}': {} particles cannot be set", name(), count), this);
    return;
  }
  const size_t n =
      std::min({static_cast<size_t>(count), buffer.size(), static_cast<size_t>(std::max(maxParticles, 0))});
  particles_.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (isEmitting() || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (const ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
    // Asking each system only about itself avoids walking the hierarchy again from every child.
    if (ps != this && ps->IsAlive(false)) return true;
  }
  return false;
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negative steps.
  if (paused_ || !(seconds > 0.0f)) return;
  // Age, move and retire the particles already out.
  for (Particle& p : particles_) {
    p.remainingLifetime -= seconds;
    p.position += p.velocity * seconds;
    p.rotation3D += p.angularVelocity3D * seconds;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0.0f; }),
                   particles_.end());
  if (isEmitting()) {
    // Emission follows ageing because EmitOver already advances new particles by their share of
    // this step.
    EmitOver(seconds);
  }
  // A system that has ended its duration stops playing once its last particle is gone.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::EmitOver(float seconds) {
  float emitFor = seconds;
  if (!looping && time_ + seconds >= duration) {
    // Only the part of the step before the end of the duration emits: at time 4.9 of 5, a step of
    // 0.25 emits for 0.1 seconds.
    emitFor = std::max(0.0f, duration - time_);
    emitting_ = false;
  }
  time_ += seconds;
  if (looping && duration > 0.0f) time_ = std::fmod(time_, duration);

  // Particles are born evenly through the step, so each has already aged by the rest of it.
  const float rate = std::max(0.0f, rateOverTime);
  if (rate <= 0.0f || emitFor <= 0.0f) return;
  // The carry is the fraction of a particle owed from earlier steps. At rate 10 and a step of
  // 0.25, 2.5 are due: two are born and 0.5 is kept, so the next step makes three.
  const float carry = emitCarry_;
  emitCarry_ += rate * emitFor;
  // The cap keeps the float within what an int can hold.
  const int count = static_cast<int>(std::min(std::floor(emitCarry_), 1e6f));
  emitCarry_ -= static_cast<float>(count);
  // Particles that find no room are dropped, not postponed, as their number has already left the
  // carry.
  const int room = std::max(0, maxParticles - particleCount());
  for (int k = 1; k <= count && k <= room; ++k) {
    // The old carry brings the first birth forward: with 0.5 carried at rate 10 it falls at 0.05
    // seconds, and the next at 0.15.
    const float bornAt = (static_cast<float>(k) - carry) / rate;
    const float life = startLifetime - (emitFor - bornAt);
    if (life > 0.0f) {
      Particle p = NewParticle(life);
      // Born part way through the step: it has moved for the rest of it.
      p.position += p.velocity * (emitFor - bornAt);
      particles_.push_back(p);
    }
  }
}

}  // namespace engine
