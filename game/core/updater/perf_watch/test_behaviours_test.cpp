/*
 * Runs the components in a simulated world and compares what they write to the log. Each test
 * opens its capture before it creates the component, so the first line is caught too. The frame
 * rate is fixed at 10 a second, which lets tens of seconds of timers pass in a few hundred frames.
 */
#include "game/core/updater/perf_watch/test_behaviours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace game {
namespace {

class TestBehavioursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Reset();
    engine::Time::SetSimulatedFrameRate(10.0f);
  }
  void TearDown() override { engine::World::Reset(); }
  // The time is counted from the level load, not from the call, so a second call continues up to a
  // later moment.
  void RunFor(float seconds) {
    while (engine::Time::timeSinceLevelLoad() < seconds) engine::World::Current().RunFrame();
  }
  std::vector<std::string> Logged(const engine::LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& e : capture.Entries()) {
      // Warnings and errors are left out, so they do not disturb the expected lists.
      if (e.type == engine::LogType::Log) out.push_back(e.message);
    }
    return out;
  }
};

TEST_F(TestBehavioursTest, TimerTestLogsItsSevenTimersInExpiryOrder) {
  engine::LogCapture capture;
  engine::GameObject::Create("t")->AddComponent<TimerTest>();
  RunFor(31.0f);
  EXPECT_EQ(Logged(capture), (std::vector<std::string>{"2 Timer", "5 Timer", "10 Timer", "25 Timer", "25 Timer",
                                                       "30 Timer", "30 Timer"}));
}

TEST_F(TestBehavioursTest, SafeTimerTestChainsUntilItsComponentIsDestroyed) {
  engine::LogCapture capture;
  auto* chain = engine::GameObject::Create("t")->AddComponent<SafeTimerTest>();
  RunFor(35.0f);
  // The timer fired at about 10, 20 and 30 s; the fourth, due at about 40 s, is still pending.
  EXPECT_EQ(Logged(capture).size(), 3u);
  engine::Object::Destroy(chain->gameObject());
  RunFor(80.0f);
  EXPECT_EQ(Logged(capture).size(), 3u);
}

TEST_F(TestBehavioursTest, PlayerLoopTestListsEveryStageAndStep) {
  engine::LogCapture capture;
  engine::GameObject::Create("t")->AddComponent<PlayerLoopTest>();
  engine::World::Current().RunFrame();
  std::vector<std::string> lines = Logged(capture);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Player loop info start FrameLoop");
  size_t expected = 1;
  const engine::FrameLoop loop = engine::FrameLoop::Default();
  // One line for each stage and one for each of its steps, after the heading.
  for (const auto& stage : loop.stages()) expected += 1 + stage.steps.size();
  EXPECT_EQ(lines.size(), expected);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*Update"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "**UpdatePreloading"), lines.end());
}

}  // namespace
}  // namespace game
