// The path follower's flight stats, the questions it forwards to the flight model, and its
// stop notice.
#include "game/bird/flight/fly_to/fly_to.h"

#include <gtest/gtest.h>

#include "game/bird/flight/flight_model/flight_test_support.h"

namespace game::flight_test {
namespace {

// Adds nothing to FlightTest, whose MakeBird() sets up the flyTo, fly and stats that most tests
// here use. No frame is stepped: the tests call the follower directly and read the result at once,
// on it and on the flight model.
class FlyToTest : public FlightTest {};

TEST_F(FlyToTest, TheLowestOrHighestStatsGoToTheFlightModel) {
  MakeBird();
  auto* high = bird->AddComponent<FlyStats>();
  Tune(*high);
  high->maxSpeed = 20.0f;
  // Goes behind the bird's own set, so index 0 keeps naming that one and the highest index becomes
  // 2 - 1 = 1.
  flyTo->stats.push_back(high);
  EXPECT_EQ(flyTo->Stats(), stats) << "the lowest set is active to begin with";
  EXPECT_EQ(fly->stats.Get(), stats);
  flyTo->SetHighestStats();
  EXPECT_EQ(flyTo->currentFlyStatIndex, 1);
  EXPECT_EQ(flyTo->Stats(), high);
  EXPECT_EQ(fly->stats.Get(), high) << "the flight model steers with it from now on";
  flyTo->SetLowestStats();
  EXPECT_EQ(fly->stats.Get(), stats);

  // A set that is gone leaves the flight model with what it had.
  flyTo->currentFlyStatIndex = 1;
  engine::Object::DestroyImmediate(high);
  EXPECT_EQ(flyTo->Stats(), nullptr);
  // The destroyed set still counts in the list's size, so index 1 is picked again and there is no
  // set to hand over.
  flyTo->SetHighestStats();
  EXPECT_TRUE(LoggedError("no active flight stats; the current ones stay"));
  EXPECT_EQ(fly->stats.Get(), stats);
}

TEST_F(FlyToTest, AnEmptyStatsListIsLoggedAndTheObjectsOwnStatsAreUsed) {
  const struct {
    const char* label;
    bool ownStats;
    const char* logged;
  } cases[] = {
      {"own stats", true, "no flight stats are listed; the object's own FlyStats is used"},
      {"none at all", false, "no flight stats are listed and the object has no FlyStats"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    // Without this, the 'hatchling' message of the first case could satisfy the check in the
    // second.
    log.Clear();
    engine::GameObject* go = MakeInactiveObject("hatchling");
    FlyStats* own = c.ownStats ? go->AddComponent<FlyStats>() : nullptr;
    auto* follower = go->AddComponent<FlyTo>();
    // Activated only now, so that the follower finds the FlyStats added before it when it wakes.
    go->SetActive(true);
    EXPECT_TRUE(LoggedError(c.logged));
    EXPECT_TRUE(LoggedError("FlyTo on 'hatchling'"));
    EXPECT_EQ(follower->Stats(), own);
    follower->SetLowestStats();  // no flight model: nothing to hand it to
    EXPECT_FALSE(follower->IsPreTakeoff());
    EXPECT_FALSE(follower->TakingOff());
  }
}

TEST_F(FlyToTest, AForcedLandingIsTheTargetAlreadyActedOn) {
  MakeBird();
  FlyToTarget* perch = Target("perch", {1, 2, 3});
  flyTo->ForceLanding(perch);
  EXPECT_EQ(flyTo->target.Get(), perch);
  EXPECT_EQ(flyTo->prevTarget.Get(), perch);
  EXPECT_TRUE(fly->landed);
  EXPECT_EQ(fly->state(), PhysicsFlyManeuvers::FlyManeuverStates::Landed);
  // Asked of the flight model itself, since the follower starts no flight while target and
  // prevTarget match; leaving the perch begins with a take-off.
  fly->ManeuverTo(Target("far", {1, 2, 30}), false);
  EXPECT_TRUE(flyTo->IsPreTakeoff());
}

TEST_F(FlyToTest, StoppingTellsListenersOnlyWhileEnabled) {
  MakeBird();
  int stops = 0;
  flyTo->OnStopped.Add([&] { ++stops; });
  flyTo->Stop();
  EXPECT_EQ(stops, 1);
  flyTo->SetEnabled(false);
  // A notice sent from the disabled follower would raise the count to 2.
  flyTo->Stop();
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace game::flight_test
