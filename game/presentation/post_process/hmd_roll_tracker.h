#pragma once
// HMDRollTracker measures the headset's roll each frame (the main camera's rotation about its
// forward axis) and hands the change since the previous frame to the registered particle
// corrections, which turn their particles with the head. The tracker is made on first use
// (start-up's Init) and registers its per-frame work on the dispatcher then; it goes with the
// world, so the next run makes a fresh one.
//
// ParticleSystemHMDRollCorrection, on a particle system, adds the roll change to the rotation
// of each live particle; with `correctInitialRotation` a particle born in the last frame gets
// the whole roll instead, so it starts upright to the head.
//
//   - type: ParticleSystemHMDRollCorrection
//     fields: {correctInitialRotation: true}

#include <array>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/particle_system.h"
#include "game/core/updater/updater.h"

namespace game {

class ParticleSystemHMDRollCorrection;

class HMDRollTracker {
 public:
  // The tracker, made (and registered on the dispatcher) on first use.
  static HMDRollTracker& instance();
  // The tracker when one has been made, else null.
  static HMDRollTracker* existing();
  // Start-up hook: only makes sure the tracker exists.
  static void Init() { instance(); }
  // Lets the tracker go (the world does at its reset).
  static void ResetForTests();

  void AddCorrection(ParticleSystemHMDRollCorrection* correction);
  // Removes by moving the last entry into its place.
  void RemoveCorrection(ParticleSystemHMDRollCorrection* correction);

  // One frame's measurement and corrections (the dispatcher calls it).
  void Update();

  std::vector<ParticleSystemHMDRollCorrection*> rollCorrections;
  float roll = 0.0f;
  float lastRoll = 0.0f;
  float rollOffset = 0.0f;

  HMDRollTracker(const HMDRollTracker&) = delete;
  HMDRollTracker& operator=(const HMDRollTracker&) = delete;
  ~HMDRollTracker();

 private:
  HMDRollTracker();
  void Register();
  Updater::UpdateHandle handle_;
  engine::Ref<Updater> updater_;
};

class ParticleSystemHMDRollCorrection : public engine::Behaviour {
  AERIE_COMPONENT(ParticleSystemHMDRollCorrection, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ParticleSystemHMDRollCorrection>& t);

  // Turns the live particles by `rollOffset` degrees (newborn ones by `roll` with
  // `correctInitialRotation`).
  void CorrectRoll(float rollOffset, float roll);

  bool correctInitialRotation = false;
  engine::Ref<engine::ParticleSystem> _ps;

  // Shared by every correction; holds every live particle of a system (its maxParticles is
  // limited to this on registration).
  static constexpr int kBufferSize = 4096;
  static std::array<engine::ParticleSystem::Particle, kBufferSize>& _particles();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
