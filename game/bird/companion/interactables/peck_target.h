#pragma once
// PeckTarget: the base of everything the bird can peck: food, things handed to it, gear. It is
// also a pet target, so the brain can make it the bird's interest and the perched bird turns
// its head and body towards it. Its reach, its peck animation and the delay from that
// animation to the grab are authored; the kinds decide when it may be pecked and what a peck
// does. A destroyed target leaves the brain's interests.

#include <cstdint>
#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/i_pet_target.h"

namespace game {

class PeckTarget : public engine::Behaviour, public IPetTarget {
  AERIE_COMPONENT(PeckTarget, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PeckTarget>& t);

  // Which family of fallback peck animations a target without its own trigger plays.
  enum PeckAnimTypes : int32_t { GENERIC = 0, EAT = 1, MAX = 2 };

  virtual PeckAnimTypes PeckAnimType() const { return GENERIC; }
  float ignoreRange() const override { return 2.0f; }
  bool AllowImmediateFixedTurn() const override { return false; }
  bool AllowTurn() const override { return true; }
  float noticeRange() const override { return 1.0f; }
  FlyingPetBrain::Priorities Priority() const override { return FlyingPetBrain::interest; }
  // Whether the bird may peck it now: by default while its object is active.
  virtual bool CanPeck() const { return gameObject()->activeInHierarchy(); }
  // Whether it may be fed to the bird from the gamepad.
  virtual bool CanPeckGamepad() const { return CanPeck(); }
  // Metres from the beak within which the bird pecks it.
  virtual float PeckRange() const { return peckRange; }
  // The bird pecked it (`instant`: without the peck animation).
  virtual void OnPeck(bool instant) {}

  engine::Transform* transform() const override { return Component::transform(); }
  const std::string& AnimTrigger() const { return animTrigger; }

  float peckRange = 0.0f;
  // The bird's peck animation trigger; empty: one of the fallback animations.
  std::string animTrigger;
  // Seconds from the peck animation to the grab; 0 or less grabs at once.
  float peckTime = 0.0f;
  // The glove's animation while the item is handed over with a gamepad, and how long that
  // hand-over takes.
  std::string gamepadGiveToBirdTrigger;
  float GamepadGiveToBirdTime = 0.25f;

 protected:
  void OnDestroy() override;
};

}  // namespace game
