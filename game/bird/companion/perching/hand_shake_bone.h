#pragma once
// HandShakeBone: the player's right hand greeting the perched bird, in motion-controller mode.
// It sits on the right hand's bone. With the hand free (the grab tool running and empty) and
// inside the bird's HandShakeArea while the bird perches, an open hand held there starts a
// handshake `timeToStart` seconds after it first opened (the bird's head and foot then follow
// the hand until a condition fails), and a fist held for `timeToStartFistbump` seconds plays
// one fist bump. The hand must leave those conditions before the next fist bump.
//
// The hand is also something the bird looks at: while it waits for a greeting it is a command
// interest, and while one plays the bird looks the player in the eye as its current action.
// The bird side of each greeting is HandShake::instance.

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class HandHandlerBase;

class HandShakeBone : public engine::Behaviour, public IPetTarget {
  AERIE_COMPONENT(HandShakeBone, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandShakeBone>& t);

  enum class Mode : int32_t { NONE = 0, HANDSHAKE = 1, FISTBUMP = 2 };

  // How long a fist bump lasts, and the grip below which the fist counts as opened.
  static constexpr float kFistbumpDuration = 1.0f;
  static constexpr float kFistbumpGrip = 0.8f;

  // --- As a pet target ---
  FlyingPetBrain::Priorities Priority() const override {
    return mode != Mode::NONE ? FlyingPetBrain::currentAction : FlyingPetBrain::command;
  }
  // The rig's head while a greeting plays, else the hand bone.
  engine::Transform* transform() const override;
  float noticeRange() const override { return 0.3f; }
  float ignoreRange() const override { return 0.5f; }
  bool AllowImmediateFixedTurn() const override { return false; }
  bool AllowTurn() const override { return false; }

  // Back to NONE: glove pose off, both timers cleared, and the bird side's mode cleared.
  void ClearCurrentMode();
  // Nothing to greet: the next fist bump is allowed again, both timers and the glove pose are
  // cleared, and the hand stops being an interest of the bird.
  void AbortNone();

  // The per-frame step (public so that tests can run it without a frame loop).
  void Step();

  // --- Scene fields ---
  float timeToStart = 0.5f;
  float timeToStartFistbump = 0.3f;

  // --- State ---
  SimpleTimer startHandshakeTimer;
  SimpleTimer startFistbumpTimer;
  bool fistBumpNeedsExit = false;
  bool isInterest = false;
  Mode mode = Mode::NONE;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void StepNone(const HandHandlerBase& hand);
  void StepHandshake();
  void StepFistbump(const HandHandlerBase& hand);
  void StartHandshake();
  void StartFistbump();
  void RegisterInterest();
  void SetGlovePose(bool on);

  // The right hand's grab tool runs and holds nothing.
  static bool HandFree();
  // The hand bone lies inside the current bird's HandShakeArea.
  bool HandInArea() const;
  static bool BirdPerched();
};

}  // namespace game
