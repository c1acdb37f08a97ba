/*
 * Checks which hint a satchel asks for and when its opening effect spawns. MakeSatchel wires a
 * satchel to two looks and a counting spawner; the tests then drive it through direct calls and
 * its pool event, and read the static hint record and the spawn count.
 */
#include "game/bird/companion/interactables/bird_pickupable_satchel.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/bird/companion/interactables/bird_carry_test_support.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/core/pools/pooled_prefab.h"

namespace game::carry_test {
namespace {

// An effect spawner that counts its spawns.
class SpawnCounter : public GetPooledPrefabBase {
  AERIE_COMPONENT(SpawnCounter, GetPooledPrefabBase)

 public:
  void Execute() override { ++spawns; }
  int spawns = 0;
};

struct Satchel {
  BirdPickupableSatchel* satchel = nullptr;
  PooledPrefab* pooled = nullptr;
  engine::GameObject* open = nullptr;
  engine::GameObject* closed = nullptr;
  SpawnCounter* effect = nullptr;
};

class BirdPickupableSatchelTest : public CarryTest {
 protected:
  Satchel MakeSatchel() {
    Satchel s;
    // Kept inactive until the looks and the effect are assigned, so the satchel goes active fully
    // wired, with the pool component already beside it.
    auto* go = MakeInactiveObject("satchel");
    s.pooled = go->AddComponent<PooledPrefab>();
    s.satchel = go->AddComponent<BirdPickupableSatchel>();
    // A peck asks for the grab hint only on a hand pickup, so the request expected after the first
    // peck depends on this component.
    go->AddComponent<HandPickupDouble>();
    s.open = MakeObject("open look", go);
    s.closed = MakeObject("closed look", go);
    s.effect = MakeComponent<SpawnCounter>("sparkles");
    s.satchel->activateOnPickup = s.open;
    s.satchel->deactivateOnPickup = s.closed;
    s.satchel->onPickupEffect = s.effect;
    go->SetActive(true);
    return s;
  }
};

TEST_F(BirdPickupableSatchelTest, ItsHintTeachesGrabbingUntilThatIsLearnedThenDropping) {
  using Requests = std::vector<HintManager::Request>;
  struct Case {
    const char* name;
    bool grabLearned;
    bool birdOnHand;
    Requests hints;
  };
  const Case cases[] = {
      {"grab still to learn", false, false, {{HintManager::BIRDITEMGRAB, true}}},
      {"grab learned", true, false, {{HintManager::BIRDITEMDROP, true}}},
      {"the bird on the hand", false, true, {}},
      {"grab learned, the bird on the hand", true, true, {}},
  };
  Satchel s = MakeSatchel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One satchel serves all rows and the hint record is static, so it is cleared here; otherwise
    // row two would also see row one's request.
    HintManager::requests.clear();
    HintManager::learned = c.grabLearned ? static_cast<uint32_t>(HintManager::BIRDITEMGRAB) : 0u;
    OnHand(c.birdOnHand);
    s.satchel->OnPeckHint(true);
    EXPECT_EQ(HintManager::requests, c.hints);
  }
}

TEST_F(BirdPickupableSatchelTest, PeckedItOpensWithItsEffectOnlyWhenItWasClosed) {
  Satchel s = MakeSatchel();
  // This event gives the looks their known starting state, which MakeSatchel does not set itself.
  s.pooled->OnTakeFromPool.Invoke();
  EXPECT_FALSE(s.open->activeSelf()) << "taken from the pool it shows its closed look";
  EXPECT_TRUE(s.closed->activeSelf());

  s.satchel->OnPeck(false);
  EXPECT_TRUE(brain->IsHolding(s.satchel));
  EXPECT_TRUE(s.open->activeSelf());
  EXPECT_FALSE(s.closed->activeSelf());
  EXPECT_EQ(s.effect->spawns, 1);
  EXPECT_EQ(HintManager::requests, (std::vector<HintManager::Request>{{HintManager::BIRDITEMGRAB, false}}))
      << "pecked where it lay: the grab hint";

  // The bird has to let go before each further peck, since a held pickup is not taken twice. No
  // pool event comes between, so the satchel is still open and the count stays at 1.
  brain->ReleaseHeldObject();
  s.satchel->OnPeck(false);
  EXPECT_EQ(s.effect->spawns, 1) << "already open: no second effect";

  brain->ReleaseHeldObject();
  s.pooled->OnTakeFromPool.Invoke();
  s.satchel->OnPeck(false);
  EXPECT_EQ(s.effect->spawns, 2) << "closed again by its pool";
}

}  // namespace
}  // namespace game::carry_test
