#pragma once
// What the tests of the bird's carried things share: a hand pickup whose answers the test sets
// and that records what the bird's side asks of it, and a brain to carry things.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_hand_pickup.h"
#include "game/core/scene_wiring/i_exec.h"
#include "tests/support/perched_bird.h"
#include "tests/support/world_fixture.h"

namespace game::carry_test {

class HandPickupDouble : public engine::Behaviour, public IHandPickup {
  AERIE_COMPONENT(HandPickupDouble, engine::Behaviour)

 public:
  bool Held() const override { return held; }
  void ForceRelease() override { held = false; }
  engine::Rigidbody* body() const override { return GetComponent<engine::Rigidbody>(); }
  bool CanBeCollected() const override { return false; }
  void Destroy() override {}
  void AllowCatch() override { ++catches; }
  void ScaleUpCollider(float factor) override { scaleUps.push_back(factor); }
  void ScaleReturnCollider() override {}

  bool held = false;
  int catches = 0;
  std::vector<float> scaleUps;
};

// Scene wiring that counts its runs.
class ExecCounter : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(ExecCounter, engine::Behaviour)

 public:
  void Execute() override { ++runs; }
  int runs = 0;
};

class CarryTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { MakeBird(); }

  void MakeBird() {
    auto* go = MakeObject("bird");
    perched = go->AddComponent<aerie::testing::TestPerch>();
    brain = go->AddComponent<FlyingPetBrain>();
    brain->landedBehaviour = perched;
  }
  // Puts the bird on the player's hand, or off it.
  void OnHand(bool on) { perched->onHand = on; }

  FlyingPetBrain* brain = nullptr;
  aerie::testing::TestPerch* perched = nullptr;
};

}  // namespace game::carry_test
