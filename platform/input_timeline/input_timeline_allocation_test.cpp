// Steady frames of a playing input timeline (presses, linear keys and steps into the headset,
// both controllers, the actions and the input manager, and the game's queries of them)
// allocate nothing, nor does the move to a queued timeline.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/input/input_manager.h"
#include "platform/input_timeline/input_timeline.h"
#include "platform/input_timeline/input_timeline_player.h"
#include "platform/xr/action_runtime.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace {

using platform::input_timeline::InputTimeline;
using platform::input_timeline::InputTimelinePlayer;

// Presses every 0.1 s and keys every 0.25 s for `seconds`.
std::string Text(int seconds) {
  std::string presses = "[", keys = "[", poses = "[";
  for (int i = 0; i < seconds * 10; ++i) presses += fmt::format("{}[{}, {}]", i ? ", " : "", i * 0.1, i * 0.1 + 0.03);
  for (int i = 0; i < seconds * 4; ++i) {
    keys += fmt::format("{}[{}, {}]", i ? ", " : "", i * 0.25, i % 2 ? 1 : -1);
    poses += fmt::format("{}[{}, [0, 1.6, {}], [0, {}, 0]]", i ? ", " : "", i * 0.25, i % 2, i * 10);
  }
  presses += "]";
  keys += "]";
  poses += "]";
  return fmt::format(R"(
duration: {0}
headset: {{pose: {3}, userPresent: [[0, true], [1, false], [2, true]]}}
left: {{buttons: {{Two: {1}}}, axes: {{PrimaryIndexTrigger: [[0, 0], [{0}, 1]]}}, pose: {3}}}
right: {{buttons: {{One: {1}, Start: {1}}}, axes: {{PrimaryThumbstick: [[0, [0, 0]], [{0}, [1, 1]]]}}, pose: {3}}}
actions: {{GrabPinch: {{right: {1}}}, Move: {{any: [[0, [0, 0]], [{0}, [0, 1]]]}}, Pose: {{left: {3}}}}}
input: {{buttons: {{Fire1: {1}}}, axes: {{Horizontal: {2}}}, keys: {{space: {1}}}, mouse: {{"0": {1}}}}}
)",
                     seconds, presses, keys, poses);
}

class InputTimelineAllocationTest : public aerie::testing::WorldTest {};

TEST_F(InputTimelineAllocationTest, SteadyFramesAllocateNothing) {
  engine::InputManager::instance().LoadSettings("buttons: [{name: Fire1}]\naxes: [{name: Horizontal}]", "test.yaml");
  auto first = InputTimeline::Parse(Text(10), "first.yaml");
  auto second = InputTimeline::Parse(Text(5), "second.yaml");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(log.Count(engine::LogType::Error), 0u);
  InputTimelinePlayer& player = InputTimelinePlayer::instance();
  player.Load(*first);
  player.Queue(*second);
  player.Start();
  StepFrames(10);

  int downs = 0;
  const long allocations = aerie::testing::AllocationsDuring([&] {
    for (int f = 0; f < 72 * 16; ++f) {
      StepFrame();
      downs += engine::Input::GetButtonDown("Fire1") ? 1 : 0;
      downs += platform::xr::HeadsetRuntime::GetDown(platform::xr::Button::Two, platform::xr::Controller::LTouch);
      downs += platform::xr::ActionRuntime::GetStateDown("GrabPinch", platform::xr::InputSource::RightHand);
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(player.current()->source, "second.yaml");
  // Both timelines played every press, but the two of each control before the count began.
  EXPECT_EQ(downs, 3 * (100 + 50 - 2));
}

}  // namespace
