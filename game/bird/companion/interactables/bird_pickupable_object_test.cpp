/*
 * Checks how a pickup and the bird's brain keep track of what is held, and what a peck, a
 * hand-over, a release or a return to the pool changes. Five tests build objects in code on the
 * shared carry fixture, act on them and then ask the brain; hints, wiring runs and regrower
 * notices are read from recorded values. The last test loads a scene from text to check field
 * reading and the lookup of neighbouring components.
 */
#include "game/bird/companion/interactables/bird_pickupable_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/scene_test_fixture.h"
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"
#include "game/bird/companion/interactables/bird_carry_test_support.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/world/farming/regrowable_prefab.h"

namespace game::carry_test {
namespace {

using Request = HintManager::Request;
using Requests = std::vector<Request>;

class BirdPickupableObjectTest : public CarryTest {
 protected:
  BirdPickupableObject* MakePickup(const char* name) { return MakeObject(name)->AddComponent<BirdPickupableObject>(); }
};

TEST_F(BirdPickupableObjectTest, TheBirdPecksAPickupOnlyWhileItCarriesNothingElse) {
  BirdPickupableObject* carried = MakePickup("carried");
  BirdPickupableObject* stone = MakePickup("stone");
  EXPECT_TRUE(stone->CanPeck()) << "the bird carries nothing";
  carried->OnPeck(false);
  ASSERT_TRUE(brain->IsHolding(carried));
  EXPECT_FALSE(stone->CanPeck()) << "the bird carries another";
  EXPECT_FALSE(carried->CanPeck()) << "nor the one it carries";

  // Releasing is the only change here, so the stone's refusal came from the held object and not
  // from its own state. With the bird empty-handed again, switching the stone off tests the
  // inactive case by itself.
  brain->ReleaseHeldObject();
  EXPECT_TRUE(stone->CanPeck());
  stone->gameObject()->SetActive(false);
  EXPECT_FALSE(stone->CanPeck()) << "an inactive pickup is never pecked";
}

TEST_F(BirdPickupableObjectTest, PeckingAFreeLyingPickupAsksForTheGrabHintUnlessTheBirdIsOnTheHand) {
  struct Case {
    const char* name;
    bool handPickup;
    bool playerHolds;
    bool birdOnHand;
    Requests hints;
  };
  // Only the first row expects a hint: a hand pickup, out of the player's hand, with the bird off
  // the hand. Each later row breaks one of these conditions, so an unexpected request points to
  // that condition.
  const Case cases[] = {
      {"lying free", true, false, false, {{HintManager::BIRDITEMGRAB, false}}},
      {"lying free, the bird on the hand", true, false, true, {}},
      {"in the player's hand", true, true, false, {}},
      {"not a hand pickup", false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The world is rebuilt for each row, or the bird would still hold the last stone. The exact
    // comparison below also needs an empty hint record at the start: row one leaves a request and
    // row two expects none.
    engine::World::Reset();
    MakeBird();
    OnHand(c.birdOnHand);
    BirdPickupableObject* stone = MakePickup("stone");
    if (c.handPickup) stone->gameObject()->AddComponent<HandPickupDouble>()->held = c.playerHolds;
    stone->OnPeck(false);
    EXPECT_TRUE(brain->IsHolding(stone)) << "the bird takes it either way";
    EXPECT_EQ(HintManager::requests, c.hints);
  }
}

TEST_F(BirdPickupableObjectTest, APeckedPickupTellsItsRegrowerItWasPickedAndStopsInterpolating) {
  // Built inactive so that the regrower and the body, both added after the pickup, are in place
  // before the object goes active.
  auto* go = MakeInactiveObject("berry");
  auto* berry = go->AddComponent<BirdPickupableObject>();
  auto* regrow = go->AddComponent<RegrowablePrefab>();
  auto* body = go->AddComponent<engine::Rigidbody>();
  body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
  go->SetActive(true);
  berry->OnPeck(true);
  EXPECT_EQ(regrow->notices, 1);
  EXPECT_TRUE(regrow->lastPicked);
  EXPECT_EQ(body->interpolation(), engine::RigidbodyInterpolation::None);
}

TEST_F(BirdPickupableObjectTest, CarriedItsWhistleTargetIsOffAndItsPickupWiringRuns) {
  auto* go = MakeObject("stone");
  auto* whistle = go->AddComponent<WhistleTargetFlyTo>();
  auto* stone = go->AddComponent<BirdPickupableObject>();
  auto* wiring = MakeComponent<ExecCounter>("wiring");
  stone->OnPickupExec = wiring;
  stone->AcceptItem();
  EXPECT_TRUE(brain->IsHolding(stone)) << "handed over, the bird takes it";
  EXPECT_FALSE(whistle->enabled());
  EXPECT_EQ(wiring->runs, 1);
  // Release must bring the whistle target back without running the wiring again: the count stays
  // at the 1 reached on pickup.
  brain->ReleaseHeldObject();
  EXPECT_TRUE(whistle->enabled());
  EXPECT_EQ(wiring->runs, 1);
}

TEST_F(BirdPickupableObjectTest, ReturnedToItsPoolWhileCarriedTheBirdLetsGoFirst) {
  auto* go = MakeObject("stone");
  auto* pooled = go->AddComponent<PooledPrefab>();
  auto* stone = go->AddComponent<BirdPickupableObject>();
  BirdPickupableObject* other = MakePickup("other");

  // The stone's pool event fires while something else is held, so a handler that released whatever
  // the bird carries would fail here.
  other->OnPeck(false);
  pooled->OnReturnToPool.Invoke();
  EXPECT_TRUE(brain->IsHolding(other)) << "the bird carries another: kept";

  brain->ReleaseHeldObject();
  stone->OnPeck(false);
  ASSERT_TRUE(brain->IsHolding(stone));
  pooled->OnReturnToPool.Invoke();
  EXPECT_FALSE(brain->IsHolding(stone));
  EXPECT_EQ(brain->HeldObject(), nullptr);
}

using AuthoredPickupTest = engine::SceneTestFixture;

TEST_F(AuthoredPickupTest, AnAuthoredPickupReadsItsFieldsAndFindsTheSidesListedAfterIt) {
  // Stone is listed first, so refs 2 and 3 point at objects described later. No field names the
  // droppable, whistle target or pool; the pickup has to find them among the components that
  // follow it.
  AddScene("meadow", R"(objects:
  - id: 1
    name: Stone
    components:
      - type: BirdPickupableObject
        fields:
          priority: 1
          carryType: 1
          birdHoldTrigger: holdstone
          autoFetchable: true
          birdBodyTypeOffsets: [{localPosition: [0, 0.1, 0]}, {localPosition: [0, 0.05, 0.02], localRotation: [0, 90, 0]}]
          ignoreColliders: [{ref: 2}]
          OnPickupExec: {ref: 3}
      - type: SphereCollider
      - {type: BirdDroppableObject, fields: {targetType: 3}}
      - type: WhistleTargetFlyTo
      - type: PooledPrefab
  - {id: 2, name: Shell, parent: 1, components: [{type: SphereCollider}]}
  - {id: 3, name: Wiring, components: [{type: ExecCounter}]}
)");
  engine::Scene* meadow = Load("meadow");
  auto* stone = Find(meadow, "Stone")->GetComponent<BirdPickupableObject>();
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone->Priority(), FlyingPetBrain::food);
  EXPECT_EQ(stone->carryType, BirdPickupableObject::TALONS);
  EXPECT_EQ(stone->BirdHoldTrigger(), "holdstone");
  EXPECT_TRUE(stone->AutoFetch());
  ASSERT_EQ(stone->birdBodyTypeOffsets.size(), 2u);
  EXPECT_EQ(stone->birdBodyTypeOffsets[1].localPosition, engine::Vector3(0, 0.05f, 0.02f));
  EXPECT_EQ(stone->birdBodyTypeOffsets[1].localRotation, engine::Quaternion::Euler(0, 90, 0));
  ASSERT_EQ(stone->IgnoreColliders().size(), 1u);
  EXPECT_EQ(stone->IgnoreColliders()[0].Get(), Find(meadow, "Shell")->GetComponent<engine::SphereCollider>());
  ASSERT_NE(stone->droppable.Get(), nullptr);
  EXPECT_EQ(stone->droppable->TargetType(), BirdDroppableObject::GROUND);
  EXPECT_NE(stone->whistleTarget.Get(), nullptr);
  EXPECT_NE(stone->pooledPrefab.Get(), nullptr);
  // No regrower is authored, so the reference stays null, and the next check shows that this is
  // not logged as an error.
  EXPECT_EQ(stone->regrowable.Get(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace game::carry_test
