#include "game/bird/companion/interactables/bird_pickupable_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigidbody.h"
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
  const Case cases[] = {
      {"lying free", true, false, false, {{HintManager::BIRDITEMGRAB, false}}},
      {"lying free, the bird on the hand", true, false, true, {}},
      {"in the player's hand", true, true, false, {}},
      {"not a hand pickup", false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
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
  brain->ReleaseHeldObject();
  EXPECT_TRUE(whistle->enabled());
  EXPECT_EQ(wiring->runs, 1);
}

TEST_F(BirdPickupableObjectTest, ReturnedToItsPoolWhileCarriedTheBirdLetsGoFirst) {
  auto* go = MakeObject("stone");
  auto* pooled = go->AddComponent<PooledPrefab>();
  auto* stone = go->AddComponent<BirdPickupableObject>();
  BirdPickupableObject* other = MakePickup("other");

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

}  // namespace
}  // namespace game::carry_test
