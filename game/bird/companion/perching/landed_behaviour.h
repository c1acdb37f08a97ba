#pragma once
// The minimal perching behaviour of the bird: enabled from the "OnLanded" message (with the
// perch's fly target) to the "OnTakeOff" message, it keeps the perch, whether it is the glove,
// what the bird should face, the command that waits for a toss off the hand, whether the bird
// hops along the knuckles, how far it faces from its perch's default heading, and the quick
// turn back to it. The bird-flight subsystem replaces it with the perching behaviour of the
// brain.

#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/i_perch.h"

namespace game {

class LandedBehaviour : public engine::Behaviour, public IPerch {
  AERIE_COMPONENT(LandedBehaviour, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<LandedBehaviour>& t) {
    t.Field("requireTossFromHand", &LandedBehaviour::requireTossFromHand);
    t.Field("knuckleHopSpeed", &LandedBehaviour::knuckleHopSpeed);
    t.Method("OnLanded", &LandedBehaviour::OnLanded);
    t.Method("OnTakeOff", &LandedBehaviour::OnTakeOff);
  }

  // Signed yaw in degrees from the perched bird's forward direction to the perch's
  // turn-to-face point; 0 when the perch has none.
  float CalculateDefaultAngle() const override { return defaultAngle; }
  // A fixed (animated) turn of the perched bird is running.
  bool IsFixedTurning() const override { return fixedTurning; }
  // Turns the perched bird quickly towards the perch's turn-to-face point. Each call is
  // counted.
  void ReallyForceQuickTurnToDefault() override { ++quickTurns; }
  // What the perched bird should face (none: its idle look points), whether a fixed turn may
  // start at once and whether it may turn its body at all.
  void SetTurnToTarget(engine::Transform* target, bool allowImmediateFixedTurn, bool allowTurn) override {
    turnToTarget = target;
    turnTargetAllowImmediateFixedTurn = allowImmediateFixedTurn;
    turnTargetAllowTurn = allowTurn;
  }
  void ForgetTurnToTarget(engine::Transform* target) override {
    if (turnToTarget.Get() == target) SetTurnToTarget(nullptr, true, false);
  }
  // The command (a fly target) the bird leaves for once it is tossed off the hand.
  void SetFlyTarget(FlyToTarget* target) override { flyTarget = target; }
  // Finger landings are used: the bird hops from the glove's landing point onto a finger.
  bool UsesFingerLandings() const override { return knuckleHopSpeed > 0.0f; }
  bool landed() const override { return enabled(); }
  bool landedOnHand() const override { return onHand; }
  engine::Transform* PerchTransform() const override { return landTarget.Get(); }
  bool RequireTossFromHand() const override { return requireTossFromHand; }
  void SetUseQuickTurn(bool on) override { useQuickTurn = on; }
  // The player teleported, or moved in first person with motion controls: the perched bird
  // settles again. Each call is counted.
  void OnPlayerTeleport() override { ++teleports; }
  void OnMotionMove() override { ++motionMoves; }

  // The flight model's landing and take-off messages.
  void OnLanded(engine::Behaviour* perch) {
    landTarget = perch != nullptr ? perch->transform() : nullptr;
    static const engine::TypeInfo* handType = engine::TypeRegistry::Find("FlyToTargetHand");
    onHand = perch != nullptr && handType != nullptr && perch->IsA(*handType);
    SetEnabled(true);
  }
  void OnTakeOff() {
    landTarget = nullptr;
    onHand = false;
    useQuickTurn = false;
    flyTarget = nullptr;
    SetEnabled(false);
  }

  // The perch's transform while perched.
  engine::Ref<engine::Transform> landTarget;
  bool onHand = false;
  // A fly command given while perched on a motion-tracked hand waits for a toss.
  bool requireTossFromHand = false;
  // Turn smoothly (cleared on take-off).
  bool useQuickTurn = false;
  engine::Ref<engine::Transform> turnToTarget;
  bool turnTargetAllowImmediateFixedTurn = true;
  bool turnTargetAllowTurn = false;
  engine::Ref<FlyToTarget> flyTarget;
  // Above 0: the bird does knuckle hops on the hand.
  float knuckleHopSpeed = 0.0f;
  float defaultAngle = 0.0f;
  bool fixedTurning = false;
  int quickTurns = 0;
  int teleports = 0;
  int motionMoves = 0;
};

}  // namespace game
