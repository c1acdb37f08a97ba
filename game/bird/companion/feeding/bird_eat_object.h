#pragma once
// BirdEatObject: food the bird pecks and eats. It makes itself the bird's interest when it
// appears (and each time it is taken from its pool), may be pecked once its short settling
// time has passed, is held in the beak for 1.5 s of level time and then swallowed: its timed
// buffs go to the bird and the food is removed. A food item held in a hand is pecked only with
// motion controls; with a gamepad it is handed over by the gamepad feed instead.

#include <vector>

#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "engine/physics/collider.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/core/timers/simple_timer.h"
#include "game/core/timers/timer_manager.h"
#include "game/player/damage/complete_buff_definition.h"

namespace game {

class PlayerPickupableObject;

class BirdEatObject : public PeckTarget {
  AERIE_COMPONENT(BirdEatObject, PeckTarget)

 public:
  static void Describe(engine::TypeBuilder<BirdEatObject>& t);

  // Level seconds from the peck to the swallow.
  static constexpr float kEatDuration = 1.5f;

  PeckAnimTypes PeckAnimType() const override { return EAT; }
  float ignoreRange() const override { return 5.0f; }
  float noticeRange() const override { return 4.0f; }
  FlyingPetBrain::Priorities Priority() const override {
    return prioritize ? FlyingPetBrain::currentAction : FlyingPetBrain::food;
  }
  float PeckRange() const override { return overridePeckRange > 0.0f ? overridePeckRange : PeckTarget::PeckRange(); }
  bool CanPeck() const override;
  bool CanPeckGamepad() const override;
  void OnPeck(bool instant) override;

  // No hand holds it, or the player uses motion controls.
  bool InHandAllowPeck() const;
  // The bird swallows: the buffs go to its timers and it glows in the first buff's colour.
  void OnSwallow();

  bool PeckOnHandOnly() const { return peckOnHandOnly; }
  void SetPeckOnHandOnly(bool value) { peckOnHandOnly = value; }
  bool Prioritize() const { return prioritize; }
  void SetPrioritize(bool value) { prioritize = value; }

  bool gettingPecked = false;
  float finishEatTime = 0.0f;
  std::vector<CompleteBuffDefinition> buffs;
  engine::Ref<PlayerPickupableObject> pickupObject;
  bool isCraftedFood = false;
  engine::Ref<engine::Collider> triggerToDisable;
  engine::Ref<engine::Collider> colliderToDisable;
  // Scene wiring run when the bird starts eating; entries that are not an IExec are skipped.
  std::vector<engine::Ref<engine::Object>> OnEat;
  bool peckOnHandOnly = false;
  float overridePeckRange = 0.0f;
  bool prioritize = false;
  float minPeckTime = 0.3f;
  SimpleTimer minPeckTimer;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool EatGates() const;
  void OnTakenFromPool();
  void OnReturnedToPool();
};

// A prop shown while the bird eats: hidden when created, and each time it is shown it hides
// itself again `duration` seconds of game time later.
class BirdEatDisplayObject : public engine::Behaviour, public TimerManager::ITimerAction {
  AERIE_COMPONENT(BirdEatDisplayObject, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdEatDisplayObject>& t) {
    t.Field("duration", &BirdEatDisplayObject::duration);
  }

  float duration = 1.0f;

  void OnTimer() override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace game
