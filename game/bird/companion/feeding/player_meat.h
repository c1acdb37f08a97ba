#pragma once
// Meat for the bird. The pouch on the belt (PlayerMeatTrigger) puts a piece in the hand
// (PlayerMeat, a hand tool); the bird takes an interest in it. Letting go of the trigger throws
// it: the hand's piece hands over to its thrown counterpart (PlayerThrowMeat), which flies off
// with the hand's motion, and the bird's interest follows it. Scene wiring tells either piece
// when the bird eats it; the eaten piece keeps the bird's interest for 1.5 s.

#include "engine/anim/animator.h"
#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_hand_tool.h"
#include "game/vr_input/hands/player_tool_trigger.h"

namespace game {

// Game seconds from the bird's bite to the moment an eaten piece stops being its interest.
inline constexpr float kMeatEatDuration = 1.5f;

// What either piece of meat is to the bird: food it notices within `_interestedInMeatDist` and
// loses interest in half as far again.
class MeatInterest : public IPetTarget {
 public:
  float interestedInMeatDist() const { return _interestedInMeatDist; }
  float loseInterestDist() const { return 1.5f * _interestedInMeatDist; }

  FlyingPetBrain::Priorities Priority() const override { return FlyingPetBrain::food; }
  float noticeRange() const override { return _interestedInMeatDist; }
  float ignoreRange() const override { return loseInterestDist(); }
  bool AllowImmediateFixedTurn() const override { return false; }
  bool AllowTurn() const override { return true; }

  float _interestedInMeatDist = 3.0f;
};

class PlayerThrowMeat : public engine::Behaviour, public MeatInterest {
  AERIE_COMPONENT(PlayerThrowMeat, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerThrowMeat>& t);

  // Starts at its parent's pose, leaves the parent and flies with the given motion.
  void Throw(engine::Vector3 velocity, engine::Vector3 angularVelocity);
  void OnThisPecked();
  void FinishPeck();

  engine::Transform* transform() const override { return Component::transform(); }

  engine::Ref<engine::Rigidbody> body;
  bool gettingPecked = false;
};

class PlayerMeat : public PlayerHandTool, public MeatInterest {
  AERIE_COMPONENT(PlayerMeat, PlayerHandTool)

 public:
  static void Describe(engine::TypeBuilder<PlayerMeat>& t);

  void StartTool() override;
  void StopTool() override;
  void OnThisPecked();
  void FinishPeck();

  engine::Transform* transform() const override { return Component::transform(); }

  // The hand's animator; the hand's own when not set.
  engine::Ref<HandAnimator> handAnim;
  bool gettingPecked = false;
  engine::Ref<PlayerThrowMeat> throwMeat;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  HandAnimator* Anim() const;
};

// The meat pouch: reaching into it opens it, and a press takes a piece of meat into the hand.
class PlayerMeatTrigger : public PlayerToolTrigger {
  AERIE_COMPONENT(PlayerMeatTrigger, PlayerToolTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerMeatTrigger>& t) {
    t.Field("pouchAnim", &PlayerMeatTrigger::pouchAnim);
  }

  void HandEntered() override;
  void HandLeft() override;
  const engine::TypeInfo* ToolType() const override { return &PlayerMeat::StaticType(); }

  engine::Ref<engine::Animator> pouchAnim;
};

}  // namespace game
