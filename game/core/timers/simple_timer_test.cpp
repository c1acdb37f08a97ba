/*
 * Checks the polled timers at chosen moments of a stepped clock: the answers of all queries in
 * each state, a finish time of zero, unclamped progress, and the split between game and real time
 * in a pause. A timer reads the clock when it is set and again when queried, so the order of
 * construction and frame steps decides the results.
 */
#include "game/core/timers/simple_timer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/loop/time.h"
#include "game/core/timers/timer_test_world.h"

namespace game {
namespace {

using testing::TimerWorldTest;
using SimpleTimerTest = TimerWorldTest;

struct Queries {
  bool isSet, finished, unsetOrFinished, setAndFinished, setAndNotFinished;
};

Queries Ask(const SimpleTimer& t) {
  // The values are matched to the fields by position, and all are bool, so a changed order would
  // still compile.
  return {t.IsSet(), t.finished(), t.UnsetOrFinished(), t.SetAndFinished(), t.SetAndNotFinished()};
}

TEST_F(SimpleTimerTest, QueriesInEachState) {
  Frames(10);  // level time 1 s, so that "now" is not 0
  struct Case {
    const char* name;
    SimpleTimer timer;
    Queries expected;
  };
  SimpleTimer finished;
  finished.Finish();
  SimpleTimer cleared(3.0f);
  cleared.Clear();
  // At level time 1, the timer set to 0 finishes at 1 and counts as set and finished, while the
  // running one finishes at 6.
  const std::vector<Case> cases = {
      //                                   set    fin    unset|fin set&fin set&!fin
      {"fresh", SimpleTimer(), {false, true, true, false, false}},
      {"after Finish", finished, {true, true, true, true, false}},
      {"set to 0", SimpleTimer(0.0f), {true, true, true, true, false}},
      {"running", SimpleTimer(5.0f), {true, false, false, false, true}},
      {"cleared", cleared, {false, true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Queries q = Ask(c.timer);
    EXPECT_EQ(q.isSet, c.expected.isSet);
    EXPECT_EQ(q.finished, c.expected.finished);
    EXPECT_EQ(q.unsetOrFinished, c.expected.unsetOrFinished);
    EXPECT_EQ(q.setAndFinished, c.expected.setAndFinished);
    EXPECT_EQ(q.setAndNotFinished, c.expected.setAndNotFinished);
  }
}

// 0 means unset, so a finish time that lands exactly on 0 must still read as set and finished.
TEST_F(SimpleTimerTest, AFinishTimeOfZeroIsSetAndFinished) {
  SimpleTimer atStart(0.0f);  // level time 0
  SimpleTimerReal realAtStart(0.0f);
  Frames(10);
  // Negating the exact clock reading makes the sum exactly 0; a literal -1 could miss it through
  // rounding in the summed frame times.
  SimpleTimer backToZero(-engine::Time::timeSinceLevelLoad());
  for (const auto& [name, q] :
       {std::pair{"set to 0 at time 0", Ask(atStart)}, std::pair{"set back to time 0", Ask(backToZero)}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(q.isSet);
    EXPECT_TRUE(q.setAndFinished);
    EXPECT_FALSE(q.setAndNotFinished);
  }
  EXPECT_TRUE(realAtStart.IsSet());
  EXPECT_TRUE(realAtStart.SetAndFinished());
  // The tiny negative value stored in place of 0 does not noticeably change the remaining time.
  EXPECT_NEAR(atStart.Remaining(), -1.0f, 1e-4f);
}

TEST_F(SimpleTimerTest, RemainingAndPercentAreNotClamped) {
  SimpleTimer t(2.0f);
  Frames(10);
  EXPECT_NEAR(t.Remaining(), 1.0f, 1e-4f);
  EXPECT_NEAR(t.Percent(2.0f), 0.5f, 1e-4f);
  Frames(20);
  EXPECT_TRUE(t.SetAndFinished());
  EXPECT_NEAR(t.Remaining(), -1.0f, 1e-4f);
  // At level time 3 the finish time is 2, so the result is 1 - (2 - 3) / 2 = 1.5.
  EXPECT_NEAR(t.Percent(2.0f), 1.5f, 1e-4f);
}

TEST_F(SimpleTimerTest, GameTimeStopsInAPauseRealTimeRunsOn) {
  SimpleTimer game(1.0f);
  SimpleTimerReal real(1.0f);
  engine::Time::SetTimeScale(0.0f);
  Frames(20);
  EXPECT_TRUE(game.SetAndNotFinished());
  EXPECT_NEAR(game.Remaining(), 1.0f, 1e-4f);
  EXPECT_TRUE(real.SetAndFinished());
}

}  // namespace
}  // namespace game
