#include "game/bird/flight/flight_model/baby_bird_flight_limiter.h"

#include <gtest/gtest.h>

#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/player_state/player_inventory.h"
#include "tests/support/rig_double.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// A flight model that is flying or not as the test says and counts its falls.
class ScriptedManeuvers : public FlyManeuversBase {
  AERIE_COMPONENT(ScriptedManeuvers, FlyManeuversBase)
 public:
  bool IsPreTakeoff() const override { return false; }
  bool flying() const override { return isFlying; }
  void ManeuverTo(FlyToTarget*, bool) override {}
  void ManeuverTo(FlyToTarget*, Vector3, bool) override {}
  void ForceLanding(FlyToTarget*) override {}
  bool TakingOff() const override { return false; }
  void SetHandLaunch(Vector3) override {}
  // Falling ends the flight, so a test has to set isFlying again before a second fall can happen.
  void Fall() override {
    ++falls;
    isFlying = false;
  }
  void UpdateStats(FlyTo*) override {}
  bool isFlying = true;
  int falls = 0;
};

// A pointer at namespace scope, because the captureless lookup lambda in SetUp cannot reach the
// fixture's own rig.
aerie::testing::RigDouble* rig = nullptr;

class BabyBirdFlightLimiterTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    savedLookups = IVRModeManager::lookups;
    rig = &ownRig;
    IVRModeManager::lookups.instance = [] { return static_cast<IVRModeManager*>(rig); };
    head = MakeObject("head")->transform();
    head->SetPosition(Vector3(0.0f, 1.6f, 0.0f));
    ownRig.config.head = head;

    // Built inactive so that the fields and references are in place before activation lets Start
    // and Update run.
    auto* go = MakeInactiveObject("hatchling");
    go->transform()->SetPosition(Vector3(0.0f, 5.0f, 10.0f));
    low = go->AddComponent<FlyStats>();
    high = go->AddComponent<FlyStats>();
    maneuvers = go->AddComponent<ScriptedManeuvers>();
    flyTo = go->AddComponent<FlyTo>();
    flyTo->stats = {low, high};
    brain = go->AddComponent<FlyingPetBrain>();
    limiter = go->AddComponent<BabyBirdFlightLimiter>();
    limiter->maxFlightSeconds = 2.0f;
    // Equal ends make the random rest exactly 3 s.
    limiter->restTimeMin = limiter->restTimeMax = 3.0f;
    limiter->flyTo = flyTo;
    limiter->flyManeuvers = maneuvers;
    // The mask selects layer 9 alone, the layer the wall in the sight test is put on.
    limiter->lineOfSightCheck = 1 << 9;
    go->SetActive(true);
    perch = MakeComponent<FlyToTarget>("perch");
    flyTo->target = perch;
  }
  void TearDown() override {
    IVRModeManager::lookups = savedLookups;
    rig = nullptr;
  }
  void Unlock() {
    PlayerInventory& inventory = PlayerInventory::instance();
    inventory.playerUnlocks |= PlayerInventory::HIGH_BABY_STATS;
    inventory.OnUnlockChange.Invoke();
  }

  IVRModeManager::Lookups savedLookups{};
  aerie::testing::RigDouble ownRig;
  engine::Transform* head = nullptr;
  FlyStats* low = nullptr;
  FlyStats* high = nullptr;
  ScriptedManeuvers* maneuvers = nullptr;
  FlyTo* flyTo = nullptr;
  FlyingPetBrain* brain = nullptr;
  BabyBirdFlightLimiter* limiter = nullptr;
  FlyToTarget* perch = nullptr;
};

TEST_F(BabyBirdFlightLimiterTest, AfterItsFlightTimeInSightTheHatchlingFallsAndRestsThenFliesAgain) {
  StepSeconds(1.9f);
  EXPECT_EQ(maneuvers->falls, 0);
  // 1.9 s stays under the 2 s limit; 2.1 s in total passes it.
  StepSeconds(0.2f);
  ASSERT_EQ(maneuvers->falls, 1);
  EXPECT_TRUE(limiter->Resting());
  EXPECT_FALSE(flyTo->enabled());
  EXPECT_EQ(flyTo->target.Get(), nullptr);
  flyTo->target = perch;
  StepFrame();
  EXPECT_EQ(flyTo->target.Get(), nullptr) << "a resting bird takes no target";
  StepSeconds(3.0f);
  EXPECT_FALSE(limiter->Resting());
  EXPECT_TRUE(flyTo->enabled());
}

TEST_F(BabyBirdFlightLimiterTest, OnlyContinuousFlightInSightCounts) {
  auto* wall = MakeObject("wall");
  wall->SetLayer(9);
  // The sight line runs from y 5 at z 10 to y 1.6 at z 0, so it crosses z 5 at y 3.3, inside the
  // wall's span of 1 to 5.
  wall->transform()->SetPosition(Vector3(0.0f, 3.0f, 5.0f));
  wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4.0f, 4.0f, 0.5f));
  StepSeconds(5.0f);
  EXPECT_EQ(maneuvers->falls, 0) << "behind the wall the bird is never limited";
  wall->SetActive(false);

  StepSeconds(1.5f);
  maneuvers->isFlying = false;  // lands
  // One frame on the ground is enough to clear the count; without it 1.5 + 1.5 s would pass the
  // limit.
  StepFrame();
  maneuvers->isFlying = true;
  StepSeconds(1.5f);
  EXPECT_EQ(maneuvers->falls, 0) << "landing restarted the count";
  StepSeconds(0.6f);
  EXPECT_EQ(maneuvers->falls, 1);
}

TEST_F(BabyBirdFlightLimiterTest, ATargetValidWhenExhaustedIsNotLimitedButTheRunningCountKeepsItsEnd) {
  StepSeconds(1.5f);
  FlyToTarget* home = MakeComponent<FlyToTarget>("home");
  home->validWhenExhausted = true;
  flyTo->target = home;
  // The early return in Update leaves the flight timer set, so about 3.5 s have passed on it by
  // the end of this wait.
  StepSeconds(2.0f);
  EXPECT_EQ(maneuvers->falls, 0);
  flyTo->target = perch;
  StepFrame();
  EXPECT_EQ(maneuvers->falls, 1) << "the count ran out while it was held";
}

TEST_F(BabyBirdFlightLimiterTest, UnlockingTheHighStatsEndsTheRestAtOnceAndSwitchesToTheHighestStats) {
  EXPECT_EQ(flyTo->currentFlyStatIndex, 0);
  StepSeconds(2.2f);
  ASSERT_TRUE(limiter->Resting());
  // The handler disables the component, and OnDisable then ends the rest without waiting for its 3
  // s.
  Unlock();
  EXPECT_FALSE(limiter->enabled());
  EXPECT_FALSE(limiter->Resting());
  EXPECT_TRUE(flyTo->enabled());
  EXPECT_EQ(flyTo->currentFlyStatIndex, 1);
  StepSeconds(5.0f);
  EXPECT_EQ(maneuvers->falls, 1);
}

TEST_F(BabyBirdFlightLimiterTest, QuittingToTheMainMenuEndsARestAndCountsNothing) {
  StepSeconds(2.2f);
  ASSERT_TRUE(limiter->Resting());
  BabyBirdFlightLimiter::MainMenuBlocking = true;
  StepFrame();
  EXPECT_FALSE(limiter->Resting());
  EXPECT_TRUE(flyTo->enabled());
  // The fall left the scripted bird grounded; it has to fly again for the next 4 s to show that
  // nothing is counted.
  maneuvers->isFlying = true;
  StepSeconds(4.0f);
  EXPECT_EQ(maneuvers->falls, 1);
  BabyBirdFlightLimiter::MainMenuBlocking = false;
  StepSeconds(2.1f);
  EXPECT_EQ(maneuvers->falls, 2);
}

}  // namespace
}  // namespace game
