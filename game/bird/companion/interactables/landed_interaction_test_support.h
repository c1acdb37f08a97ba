#pragma once
// What the tests of the landed interactions share: a bird with a stand-in perching behaviour,
// its buffs and animator, a perch with a messenger, and object pools holding what a dig
// uncovers ("Find", carryable, marked for the player's pouch), a dig loop effect ("DigLoop",
// particles, 1 s lifetime) and a completion effect ("DigDone"). Frames run at 10 Hz.

#include <string>

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/interactables/landed_interaction_messenger.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/pool_test_support.h"
#include "game/player/damage/buffable_local_timers.h"
#include "tests/support/perched_bird.h"

namespace game::landed_test {

class LandedTest : public pool_test::PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    AddTemplate("Find",
                "objects:\n  - {id: 1, name: Find, components: [{type: PooledPrefab}, {type: BirdPickupableObject}, "
                "{type: AutoPickupOffGround}]}\n");
    AddTemplate("DigLoop",
                "objects:\n  - {id: 1, name: DigLoop, components: [{type: PooledPrefab, fields: {lifetime: 1}}, "
                "{type: ParticleSystem}]}\n");
    AddTemplate("DigDone", "objects:\n  - {id: 1, name: DigDone, components: [{type: PooledPrefab}]}\n");
    pools = MakePools({Entry(Template("Find"), 2), Entry(Template("DigLoop"), 1), Entry(Template("DigDone"), 1)});

    auto* go = MakeObject("bird");
    perching = go->AddComponent<aerie::testing::TestPerch>();
    perching->SetEnabled(false);
    buffs = go->AddComponent<BuffableLocalTimers>();
    anim = go->AddComponent<engine::Animator>();
    bird = go->AddComponent<FlyingPetBrain>();
    bird->landedBehaviour = perching;
    bird->animator = anim;
    bird->buffable = buffs;
    bird->holdObjectBone = MakeObject("beak", go)->transform();

    perchObject = MakeObject("perch", Find(level, "Spot"));
    messenger = perchObject->AddComponent<LandedInteractionMessenger>();
  }

  template <typename T>
  T* AddInteraction() {
    T* interaction = perchObject->AddComponent<T>();
    messenger->interactions.emplace_back(interaction);
    return interaction;
  }

  // The bird lands on the perch (its perching sends the message once it sits there), or takes
  // off (the message goes first, then the bird leaves).
  void Land() { LandOn(perchObject); }
  void TakeOff() { TakeOffFrom(perchObject); }
  void LandOn(engine::GameObject* perch) {
    aerie::testing::SetPerch(bird, perch->transform());
    perch->SendMessage("OnPetLandedMessage");
  }
  void TakeOffFrom(engine::GameObject* perch) {
    perch->SendMessage("OnPetTakeoffMessage");
    aerie::testing::SetPerch(bird, nullptr);
  }

  PrefabPools* pools = nullptr;
  FlyingPetBrain* bird = nullptr;
  aerie::testing::TestPerch* perching = nullptr;
  BuffableLocalTimers* buffs = nullptr;
  engine::Animator* anim = nullptr;
  engine::GameObject* perchObject = nullptr;
  LandedInteractionMessenger* messenger = nullptr;
};

}  // namespace game::landed_test
