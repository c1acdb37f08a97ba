/*
 * Checks the arithmetic of a FlyStats set (turn rate, SPEED buffs, fades) and the faults it logs
 * on waking. Each test gets its set from MakeStats, which fills the fields before activation
 * because the tuning check runs in Awake. Several tests then overwrite fields on the awake set:
 * the getters compute from the current values, so no second wake is needed.
 */
#include "game/bird/flight/flight_model/fly_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/object/game_object.h"
#include "game/player/damage/buffable_local_timers.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class FlyStatsTest : public aerie::testing::WorldTest {
 protected:
  // A set made the way a scene makes it: the fields first, then it wakes.
  FlyStats* MakeStats(const std::function<void(FlyStats&)>& tune = {}) {
    // The object must stay inactive until the tuning is in place: Awake judges the values it
    // finds, so a bad value written after SetActive would leave tuningFaults at 0.
    auto* go = MakeInactiveObject("hatchling");
    auto* stats = go->AddComponent<FlyStats>();
    // With the identity curve MinCruiseSpeed is simply lowSpeedAccelPercent times the buffed top
    // speed.
    stats->accelCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    if (tune) tune(*stats);
    go->SetActive(true);
    return stats;
  }
};

TEST_F(FlyStatsTest, TheTurnRateIsTheHighOneFromTheTopPercentUpWhateverTheLowPercent) {
  // The blended row: 0.45 lies halfway from 0.3 to 0.6, so the rate is halfway from 90 to 45,
  // which is 67.5.
  struct Case {
    float lowPercent, topPercent, p, rate;
  } cases[] = {
      {0.3f, 0.6f, 0.0f, 90.0f},
      {0.3f, 0.6f, 0.3f, 90.0f},
      {0.3f, 0.6f, 0.45f, 67.5f},
      {0.3f, 0.6f, 0.6f, 45.0f},
      {0.3f, 0.6f, 2.0f, 45.0f},
      {0.3f, 0.2f, 0.2f, 45.0f},   // the top percent below the low one: at it, already the
                                   // high rate
      {0.3f, 0.2f, 0.25f, 45.0f},  //
      {0.3f, 0.3f, 0.3f, 45.0f},   // no blend at all: at the edge the high rate, not a division by 0
      {0.3f, 0.3f, 0.29f, 90.0f},
  };
  FlyStats* stats = MakeStats();
  stats->maxLowSpeedTurnRate = 90.0f;
  stats->maxHighSpeedTurnRate = 45.0f;
  for (const Case& c : cases) {
    stats->lowSpeedAccelPercent = c.lowPercent;
    stats->lowSpeedTurnMaxPercent = c.topPercent;
    EXPECT_FLOAT_EQ(stats->GetMaxTurn(c.p), c.rate) << c.lowPercent << " " << c.topPercent << " p " << c.p;
  }
}

TEST_F(FlyStatsTest, SpeedBuffsScaleTheTopSpeedTheSpeedsDerivedFromItAndTheTurnRate) {
  FlyStats* stats = MakeStats([](FlyStats& s) {
    s.maxSpeed = 10.0f;
    s.lowSpeedAccelPercent = 0.3f;
  });
  EXPECT_FLOAT_EQ(stats->maxSpeedBuffed(), 10.0f) << "no buff holder: unbuffed";
  auto* buffs = stats->gameObject()->AddComponent<BuffableLocalTimers>();
  stats->buffable = buffs;
  // The expected values fix the order of the buffs: multiply first, then add, so 10 becomes 10 * 2
  // + 1 = 21, not (10 + 1) * 2 = 22.
  buffs->AddBuff(BuffDefinition::SPEED, BuffDefinition(BuffDefinition::MULTIPLY, 2.0f));
  buffs->AddBuff(BuffDefinition::SPEED, BuffDefinition(BuffDefinition::ADD, 1.0f));
  EXPECT_FLOAT_EQ(stats->maxSpeedBuffed(), 21.0f);
  EXPECT_FLOAT_EQ(stats->MinCruiseSpeed(), 0.3f * 21.0f);
  EXPECT_FLOAT_EQ(stats->maxClimbRateBelowSpeed(), 21.0f * 0.3f * 1.02f);
  EXPECT_FLOAT_EQ(stats->GetMaxTurn(0.0f), stats->maxLowSpeedTurnRate * 2.0f + 1.0f);
}

TEST_F(FlyStatsTest, DivisorsOfZeroOrLessAndBlendsWithoutWidthAreLoggedWithObjectAndField) {
  // Each case breaks a single rule and leaves the other fields at their valid defaults, hence
  // exactly one fault.
  struct Case {
    const char* field;
    std::function<void(FlyStats&)> tune;
  } cases[] = {
      {"maxSpeed", [](FlyStats& s) { s.maxSpeed = 0.0f; }},
      {"maxCruiseClimb", [](FlyStats& s) { s.maxCruiseClimb = -1.0f; }},
      {"MaxWobbleReduceDistance", [](FlyStats& s) { s.MinWobbleReduceDistance = s.MaxWobbleReduceDistance = 4.0f; }},
      {"minSpeedFlyAngle", [](FlyStats& s) { s.maxFullSpeedFlyAngle = s.minSpeedFlyAngle = 30.0f; }},
  };
  for (const Case& c : cases) {
    // Every set has the same object name, so messages left from an earlier case could satisfy the
    // checks below.
    log.Clear();
    FlyStats* stats = MakeStats(c.tune);
    EXPECT_EQ(stats->tuningFaults, 1) << c.field;
    EXPECT_TRUE(log.Contains(engine::LogType::Error, std::string("FlyStats on hatchling")) &&
                log.Contains(engine::LogType::Error, c.field))
        << c.field;
  }
  log.Clear();
  EXPECT_EQ(MakeStats()->tuningFaults, 0);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "FlyStats"));
}

TEST_F(FlyStatsTest, BlendsFadeOverTheirRangeAndAZeroWidthOneStepsAtItsEnd) {
  FlyStats* stats = MakeStats();
  stats->MinWobbleReduceDistance = 1.0f;
  stats->MaxWobbleReduceDistance = 5.0f;
  stats->maxFullSpeedFlyAngle = 20.0f;
  stats->minSpeedFlyAngle = 90.0f;
  // Each value serves as a distance and as an angle: 3 gives a wobble of (3 - 1) / 4 = 0.5, and 55
  // gives a speed of (90 - 55) / 70 = 0.5.
  struct Case {
    float value, wobble, speed;
  } cases[] = {{0.0f, 0.0f, 1.0f}, {3.0f, 0.5f, 1.0f}, {5.0f, 1.0f, 1.0f}, {55.0f, 1.0f, 0.5f}, {120.0f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(stats->WobbleReduceFactor(c.value), c.wobble) << c.value;
    EXPECT_FLOAT_EQ(stats->FlyAngleSpeedBlend(c.value), c.speed) << c.value;
  }
  stats->MinWobbleReduceDistance = stats->MaxWobbleReduceDistance = 3.0f;
  stats->maxFullSpeedFlyAngle = stats->minSpeedFlyAngle = 30.0f;
  // The edge itself counts as full for both: 3.0 passes the >= test and 30.0 the <= test, both
  // made before the width is looked at.
  struct Step {
    float value, wobble, speed;
  } steps[] = {{2.9f, 0.0f, 1.0f}, {3.0f, 1.0f, 1.0f}, {30.0f, 1.0f, 1.0f}, {30.1f, 1.0f, 0.0f}};
  for (const Step& s : steps) {
    EXPECT_EQ(stats->WobbleReduceFactor(s.value), s.wobble) << s.value;
    EXPECT_EQ(stats->FlyAngleSpeedBlend(s.value), s.speed) << s.value;
  }
}

}  // namespace
}  // namespace game
