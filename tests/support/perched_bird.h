#pragma once
// Puts a test bird on a perch without flying it there: a stand-in perching behaviour whose
// state the test sets, for tests of what reads the perch (the brain, the hands, the glows, the
// flight model). Like the real one it is enabled by the flight model's "OnLanded" and disabled
// by "OnTakeOff", but it leaves the bird where it is. Tests of the perching use LandedBehaviour.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_perch.h"

namespace aerie::testing {

class TestPerch : public engine::Behaviour, public game::IPerch {
  AERIE_COMPONENT(TestPerch, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TestPerch>& t) {
    t.Method("OnLanded", &TestPerch::OnLanded);
    t.Method("OnTakeOff", &TestPerch::OnTakeOff);
  }
  void OnLanded(game::FlyToTarget* target) {
    perch = target != nullptr ? target->transform() : nullptr;
    static const engine::TypeInfo* handType = engine::TypeRegistry::Find("FlyToTargetHand");
    onHand = target != nullptr && handType != nullptr && target->IsA(*handType);
    SetEnabled(true);
  }
  void OnTakeOff() {
    perch.Reset();
    onHand = false;
    useQuickTurn = false;
    flyTarget = nullptr;
    SetEnabled(false);
  }

  bool landed() const override { return enabled(); }
  bool landedOnHand() const override { return enabled() && onHand; }
  engine::Transform* PerchTransform() const override { return perch.Get(); }
  bool RequireTossFromHand() const override { return requireTossFromHand; }
  bool UsesFingerLandings() const override { return knuckleHopSpeed > 0.0f; }
  bool IsFixedTurning() const override { return fixedTurning; }
  float CalculateDefaultAngle() const override { return defaultAngle; }
  void SetTurnToTarget(engine::Transform* target, bool, bool) override { turnToTarget = target; }
  void ForgetTurnToTarget(engine::Transform* target) override {
    if (turnToTarget.Get() == target) turnToTarget.Reset();
  }
  void SetFlyTarget(game::FlyToTarget* target) override { flyTarget = target; }
  void SetUseQuickTurn(bool on) override { useQuickTurn = on; }
  void ReallyForceQuickTurnToDefault() override {}
  void ForceQuickTurnToDefault() override { ++quickTurnsToDefault; }
  void BlockFixedTurn(float duration) override { fixedTurnBlocks.push_back(duration); }
  void OnPlayerTeleport() override {}
  void OnMotionMove() override {}

  bool onHand = false;
  engine::Ref<engine::Transform> perch;
  bool requireTossFromHand = false;
  float knuckleHopSpeed = 0.0f;
  bool fixedTurning = false;
  float defaultAngle = 0.0f;
  bool useQuickTurn = false;
  engine::Ref<engine::Transform> turnToTarget;
  game::FlyToTarget* flyTarget = nullptr;
  int quickTurnsToDefault = 0;
  std::vector<float> fixedTurnBlocks;
};

inline TestPerch& PerchingOf(game::FlyingPetBrain* bird) {
  auto* perch = dynamic_cast<TestPerch*>(bird->landedBehaviour.Get());
  if (perch == nullptr) {
    perch = bird->gameObject()->AddComponent<TestPerch>();
    bird->landedBehaviour = perch;
  }
  return *perch;
}

// The bird sits on the glove, or is off it.
inline void SetOnHand(game::FlyingPetBrain* bird, bool onHand) { PerchingOf(bird).onHand = onHand; }

// The bird sits on `perch`, or is not perched (none).
inline void SetPerch(game::FlyingPetBrain* bird, engine::Transform* perch) {
  TestPerch& landed = PerchingOf(bird);
  landed.perch = perch;
  landed.SetEnabled(perch != nullptr);
}

}  // namespace aerie::testing
