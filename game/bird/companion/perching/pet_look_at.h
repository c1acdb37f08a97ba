#pragma once
// PetLookAt: turns the perched bird's head towards what it looks at (two animator blends) and
// pecks peck targets within reach of the beak. A peck plays the target's peck animation (or a
// random one of the fallbacks for its kind) and, after the target's grab time, tells the target
// it was pecked; a target that leaves reach, stops being peckable or a bird that turns or takes
// off cancels it. The perch step runs the look each perched frame.

#include <limits>
#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/flight/brain/i_head_look.h"
#include "game/core/timers/simple_timer.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class StrokePet;

class PetLookAt : public engine::Behaviour, public IHeadLook {
  AERIE_COMPONENT(PetLookAt, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PetLookAt>& t);

  // The peck animation triggers of one kind of target; one is picked at random.
  struct PeckFallbackAnim {
    AERIE_STRUCT(PeckFallbackAnim)
    static void Describe(engine::TypeBuilder<PeckFallbackAnim>& t) { t.Field("triggers", &PeckFallbackAnim::triggers); }

    std::vector<std::string> triggers;
  };

  void LookAt(engine::Transform* t) { currentLook = t; }
  // The head look step.
  void DoUpdate();

  void PeckNow(PeckTarget* pt, bool ignoreRange, bool instantPeck) override;
  bool Pecking() const override;
  PeckTarget* CurrentPeckTarget() const override { return peckingTarget.Get(); }

  engine::Ref<engine::Transform> eye;
  engine::Ref<engine::Animator> anim;
  // What the head looks at; none: straight ahead.
  engine::Ref<engine::Transform> currentLook;
  // Level time of the last peck; none yet reads as long ago.
  float lastPeckTime = std::numeric_limits<float>::lowest();
  float minPeckInterval = 1.0f;
  engine::Ref<engine::Transform> peckRangeBone;
  float lookSpeed = 180.0f;  // degrees per second
  engine::Ref<StrokePet> strokePet;
  engine::Ref<PeckTarget> peckingTarget;
  float peckRangeMult = 1.0f;
  float maxAllowedPeckAngles = 60.0f;
  // Indexed by PeckTarget::PeckAnimTypes: the bird's own peck and eating pecks.
  std::vector<PeckFallbackAnim> fallbackAnims{PeckFallbackAnim{{"peck", "peck2"}}, PeckFallbackAnim{{"eat", "eat2"}}};
  bool ignoreRangeCurrentPeck = false;
  SimpleTimer grabTimer;
  // Head angles in degrees: horizontal (signed like right) and vertical (signed like up).
  float currentLookX = 0.0f;
  float currentLookY = 0.0f;
  // Head look steps run so far (one per perched frame).
  int updates = 0;

 protected:
  void Awake() override;

 private:
  void Look(engine::Vector3 direction, engine::Transform* target);
  // Runs the peck under way: false when it was cancelled.
  bool CheckPeck();
  void CancelPeck();
  // The bird is turning in place, about to take off or taking off: no peck now.
  bool Busy() const;
  float DistanceTo(const PeckTarget* pt) const;
  void PlayPeckAnim(const PeckTarget* pt);
  engine::Transform* RangeBone() const;
};

}  // namespace game
