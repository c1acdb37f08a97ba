/*
 * Exercises food and the eating prop on a real brain with buff timers, stepping the engine's clock
 * past each time limit. The fixture swaps the VR mode lookup for a double, so a row can choose
 * motion controls or gamepad, and clears the trophies around each test. The tests cover the peck
 * gates, the swallow with and without buffs, the pool round trip, the overrides and the prop's
 * hiding.
 */
#include "game/bird/companion/feeding/bird_eat_object.h"

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/interactables/bird_carry_test_support.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/story/trophies/trophy_manager.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/rig_double.h"

namespace game {
namespace {

using carry_test::CarryTest;
using carry_test::ExecCounter;

// Global because the captureless lambda installed in SetUp cannot reach the fixture's ownRig.
// TearDown sets it back to null, since ownRig ends with the fixture.
aerie::testing::RigDouble* rig = nullptr;

BuffDefinition Buff(float amount) {
  BuffDefinition d;
  d.amount = amount;
  return d;
}

// Owns the state that outlives a single test if left alone: the VR lookups are saved and restored,
// and awards are cleared both before and after, so neither a previous test nor this one decides
// another's result.
class BirdEatObjectTest : public CarryTest {
 protected:
  void SetUp() override {
    CarryTest::SetUp();
    savedLookups = IVRModeManager::lookups;
    rig = &ownRig;
    IVRModeManager::lookups.instance = [] { return static_cast<IVRModeManager*>(rig); };
    timers = brain->gameObject()->AddComponent<BuffableLocalTimers>();
    brain->buffable = timers;
    // Red rises by 0.1 per category, giving category 2 a red of 0.2, so a glow colour can be
    // traced back to the category it came from.
    for (int c = 0; c < BuffDefinition::MAX; ++c) brain->buffColors.push_back(engine::Color(0.1f * c, 0, 1, 1));
    FlyingPetBrain::pet = brain;
    TrophyManager::instance()->ClearAwards();
  }
  void TearDown() override {
    IVRModeManager::lookups = savedLookups;
    rig = nullptr;
    TrophyManager::instance()->ClearAwards();
    CarryTest::TearDown();
  }

  // A berry lying in the world, with a hand pickup and a body.
  BirdEatObject* Berry(bool withPickup = true) {
    engine::GameObject* go = MakeObject("berry");
    go->AddComponent<engine::Rigidbody>();
    auto* food = go->AddComponent<BirdEatObject>();
    if (withPickup) food->pickupObject = go->AddComponent<PlayerPickupableObject>();
    return food;
  }
  // Needs a berry made with its pickup, because pickupObject is used unchecked.
  void Hold(BirdEatObject* food) {
    auto* grab = MakeObject("hand")->AddComponent<PlayerGrabObject>();
    food->pickupObject->Pickup(grab, MakeObject("palm")->transform());
  }

  aerie::testing::RigDouble ownRig;
  IVRModeManager::Lookups savedLookups{};
  BuffableLocalTimers* timers = nullptr;
};

// Each row closes at most one gate, so a wrong answer points at the gate that failed. The two
// answers differ only for food held while the player uses a gamepad.
TEST_F(BirdEatObjectTest, PeckGates) {
  struct Case {
    const char* what;
    // settled means the settling time has run out, pecked that the food is already being eaten,
    // and carrying that the bird holds something else.
    bool motion, held, settled, pecked, carrying, handOnly, onHand;
    bool canPeck, canPeckGamepad;
  };
  const Case cases[] = {
      {"lying, settled", true, false, true, false, false, false, false, true, true},
      {"lying, gamepad", false, false, true, false, false, false, false, true, true},
      {"held, motion controls", true, true, true, false, false, false, false, true, true},
      {"held, gamepad: given by the gamepad feed", false, true, true, false, false, false, false, false, true},
      {"just appeared", true, false, false, false, false, false, false, false, false},
      {"already being eaten", true, false, true, true, false, false, false, false, false},
      {"bird carries something", true, false, true, false, true, false, false, false, false},
      {"hand only, bird elsewhere", true, false, true, false, false, true, false, false, false},
      {"hand only, bird on the hand", true, false, true, false, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ownRig.motion = c.motion;
    BirdEatObject* food = Berry();
    StepFrame();
    // 0.4 s is longer than the default minPeckTime of 0.3 s; a row that skips this step has had
    // one frame only and is still settling.
    if (c.settled) StepSeconds(0.4f);
    if (c.held) Hold(food);
    food->gettingPecked = c.pecked;
    food->SetPeckOnHandOnly(c.handOnly);
    // Called in every row, also with false, so the bird does not stay on the hand from an earlier
    // row.
    OnHand(c.onHand);
    BirdPickupableObject* stone = nullptr;
    if (c.carrying) {
      stone = MakeObject("stone")->AddComponent<BirdPickupableObject>();
      brain->FinishPickup(stone, false);
    }
    EXPECT_EQ(food->CanPeck(), c.canPeck);
    EXPECT_EQ(food->CanPeckGamepad(), c.canPeckGamepad);
    // The bird lives on through all rows; a stone left with it would close the held-object gate
    // for the rows that follow.
    if (stone != nullptr) brain->ReleaseHeldObject();
    engine::Object::DestroyImmediate(food->gameObject());
  }
}

TEST_F(BirdEatObjectTest, SwallowedAfterOneAndAHalfSecondsWithItsBuffsUnderTheirCategories) {
  // An earlier buff in the category the food will use. Ending with one SPEED buff of 0.5, not two
  // or the old 0.1, shows that it was replaced.
  timers->AddTimedBuff(BuffDefinition::SPEED, Buff(0.1f), 100.0f);
  BirdEatObject* food = Berry();
  food->isCraftedFood = true;
  // SPEED stands first and so decides the glow colour; the second buff shows that the whole list
  // is applied.
  food->buffs = {{Buff(0.5f), BuffDefinition::SPEED, 30.0f}, {Buff(2.0f), BuffDefinition::DAMAGERESISTANCE, 10.0f}};
  auto* exec = MakeComponent<ExecCounter>("wiring");
  food->OnEat = {engine::Ref<engine::Object>(exec)};
  auto* trigger = food->gameObject()->AddComponent<engine::SphereCollider>();
  food->triggerToDisable = trigger;
  engine::Transform* socket = MakeObject("socket", brain->gameObject())->transform();
  brain->foodSocket = socket;
  StepSeconds(0.5f);

  food->OnPeck(false);
  // Read with no frame stepped since the peck, so it is the same level time from which
  // finishEatTime was counted.
  const float peckedAt = engine::Time::timeSinceLevelLoad();
  EXPECT_TRUE(food->gettingPecked);
  EXPECT_FALSE(trigger->enabled());
  EXPECT_FALSE(food->pickupObject->CanPickup());
  EXPECT_EQ(food->transform()->parent(), socket);
  EXPECT_EQ(exec->runs, 1);
  EXPECT_TRUE(TrophyManager::instance()->IsAwarded(TrophyManager::BIRDFEDCRAFTEDFOOD));
  EXPECT_FALSE(food->CanPeck()) << "food in the beak is not pecked again";

  engine::GameObject* go = food->gameObject();
  // Tells later whether the object still exists; the raw pointer cannot be asked once the food is
  // destroyed.
  engine::Ref<engine::GameObject> alive(go);
  while (engine::Time::timeSinceLevelLoad() < peckedAt + 1.4f) StepFrame();
  EXPECT_EQ(timers->GetBuffs(BuffDefinition::DAMAGERESISTANCE)->size(), 0u) << "not swallowed before 1.5 s";
  // The loop above stops at about 1.4 s after the peck, so this step reaches about 1.6 s and
  // crosses the swallow at 1.5 s.
  StepSeconds(0.2f);

  const auto& speed = *timers->GetBuffs(BuffDefinition::SPEED);
  ASSERT_EQ(speed.size(), 1u) << "the food's timed buff replaces the earlier one of its category";
  EXPECT_FLOAT_EQ(speed[0].buffDefinition.amount, 0.5f);
  EXPECT_NEAR(speed[0].endTime - speed[0].startTime, 30.0f, 1e-3f);
  ASSERT_EQ(timers->GetBuffs(BuffDefinition::DAMAGERESISTANCE)->size(), 1u);
  // The swallow falls on the first frame at or after the finish time, hence a tolerance of 0.05 s
  // instead of an exact match.
  EXPECT_NEAR(speed[0].startTime, peckedAt + BirdEatObject::kEatDuration, 0.05f);
  EXPECT_TRUE(brain->buffGlowTimer.IsSet());
  EXPECT_EQ(brain->buffColor, brain->buffColors[BuffDefinition::SPEED]) << "glows in the first buff's colour";
  EXPECT_FALSE(alive) << "the swallowed food is removed";
}

// With no pickup, Update itself deactivates and destroys the object instead of handing that to the
// pickup. An empty buff list must leave the timers and the glow untouched.
TEST_F(BirdEatObjectTest, FoodWithoutBuffsOrPickupIsStillRemoved) {
  BirdEatObject* food = Berry(false);
  engine::Ref<engine::GameObject> alive(food->gameObject());
  StepSeconds(0.5f);
  food->OnPeck(true);
  StepSeconds(1.6f);
  for (int c = 0; c < BuffDefinition::MAX; ++c) {
    EXPECT_TRUE(timers->GetBuffs(static_cast<BuffDefinition::BuffCategory>(c))->empty());
  }
  EXPECT_FALSE(brain->buffGlowTimer.IsSet()) << "no buff, no glow";
  EXPECT_FALSE(alive);
}

TEST_F(BirdEatObjectTest, FoodTakenFromItsPoolSettlesAgainAndLeavesTheInterestsOnReturn) {
  BirdEatObject* food = Berry();
  auto* pooled = food->gameObject()->AddComponent<PooledPrefab>();
  // Start hooks up the pool events only when a prefab is set, so this has to come before the first
  // frame is stepped.
  pooled->SetPrefab(MakeComponent<PooledPrefab>("berry template"));
  auto interested = [&] {
    for (const auto& e : FlyingPetBrain::interestingTargets) {
      if (e.target == food) return true;
    }
    return false;
  };
  StepSeconds(0.5f);
  ASSERT_TRUE(food->CanPeck());
  // Set directly in place of a real peck, which would go on to swallow the food; the return to the
  // pool must clear it.
  food->gettingPecked = true;
  pooled->OnReturnToPool.Invoke();
  EXPECT_FALSE(interested());
  EXPECT_FALSE(food->gettingPecked);

  pooled->OnTakeFromPool.Invoke();
  EXPECT_TRUE(interested());
  EXPECT_FALSE(food->CanPeck()) << "just taken from the pool";
  // The timer was set anew on the take, so another 0.4 s is needed to pass the 0.3 s settling
  // time.
  StepSeconds(0.4f);
  EXPECT_TRUE(food->CanPeck());
}

// An override of 0, the default, leaves the base range of 0.3 in force; any positive value, here
// 0.8, wins over it.
TEST_F(BirdEatObjectTest, PecksOverrideRangeAndPriority) {
  BirdEatObject* food = Berry();
  food->peckRange = 0.3f;
  EXPECT_FLOAT_EQ(food->PeckRange(), 0.3f);
  food->overridePeckRange = 0.8f;
  EXPECT_FLOAT_EQ(food->PeckRange(), 0.8f);
  EXPECT_EQ(food->Priority(), FlyingPetBrain::food);
  food->SetPrioritize(true);
  EXPECT_EQ(food->Priority(), FlyingPetBrain::currentAction);
  EXPECT_EQ(food->PeckAnimType(), PeckTarget::EAT);
}

TEST_F(BirdEatObjectTest, DisplayPropShowsForItsDurationEachTime) {
  auto* prop = MakeComponent<BirdEatDisplayObject>("crumbs");
  prop->duration = 0.5f;
  engine::GameObject* go = prop->gameObject();
  EXPECT_FALSE(go->activeSelf()) << "hidden when created";
  // The second round shows that every showing starts a timer of its own. With a duration of 0.5 s,
  // the prop is still visible at 0.3 s and hidden by 0.7 s.
  for (int round = 0; round < 2; ++round) {
    go->SetActive(true);
    StepSeconds(0.3f);
    EXPECT_TRUE(go->activeSelf());
    StepSeconds(0.4f);
    EXPECT_FALSE(go->activeSelf());
  }
}

}  // namespace
}  // namespace game
