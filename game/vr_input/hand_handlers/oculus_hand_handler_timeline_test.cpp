// The Touch controller handler on the game's own input path: an input timeline played in the
// engine's input step, before any component runs, with readers of the handler created before
// and after it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/time.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "platform/input_timeline/input_timeline.h"
#include "platform/input_timeline/input_timeline_player.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using platform::input_timeline::InputTimeline;
using platform::input_timeline::InputTimelinePlayer;

// Notes the frames on which its own per-frame step saw the handler's actions.
class ActionLog : public engine::Behaviour {
  AERIE_COMPONENT(ActionLog, engine::Behaviour)

 public:
  engine::Ref<OculusHandHandler> handler;
  std::vector<int> snapRight, callBird, commandUp, launch;

 protected:
  void Update() override {
    const OculusHandHandler* h = handler.Get();
    const int frame = engine::Time::frameCount();
    if (h->SnapRightDown()) snapRight.push_back(frame);
    if (h->CallBirdDown()) callBird.push_back(frame);
    if (h->CommandBirdUp()) commandUp.push_back(frame);
    if (h->LaunchBirdDown()) launch.push_back(frame);
  }
};

class OculusHandHandlerTimelineTest : public aerie::testing::WorldTest {};

TEST_F(OculusHandHandlerTimelineTest, ScriptedInputReachesTheActionsAndTheStickEdgeLagsForEarlierReaders) {
  const auto timeline = InputTimeline::Parse(R"(
duration: 1
right:
  axes:
    PrimaryThumbstick: [[0.1, [0, 0]], [0.15, [0.9, 0]], [0.3, [0.9, 0]], [0.35, [0, 0]]]
  buttons:
    One: [[0.4, 0.43], [0.6, 0.7]]   # a tap, then a hold of a tenth of a second
    PrimaryIndexTrigger: [[0.5, 0.52]]
)",
                                             "hands.yaml", "hands");
  ASSERT_TRUE(timeline.has_value());

  auto* early = MakeComponent<ActionLog>("early reader");
  auto* h = MakeComponent<OculusHandHandler>("right hand");
  h->controller = platform::xr::Controller::RTouch;
  auto* late = MakeComponent<ActionLog>("late reader");
  early->handler = h;
  late->handler = h;
  InputTimelinePlayer::instance().Load(*timeline);
  InputTimelinePlayer::instance().Start();
  StepFrames(90);

  // The runtime's button edges are the frame's own for every reader.
  for (const ActionLog* log : {early, late}) {
    EXPECT_EQ(log->callBird.size(), 1u);
    EXPECT_EQ(log->commandUp.size(), 2u);
    EXPECT_EQ(log->launch.size(), 1u) << "only the tap launches";
    if (!log->launch.empty() && log->commandUp.size() == 2) {
      EXPECT_EQ(log->launch[0], log->commandUp[0]);
    }
  }
  EXPECT_EQ(early->callBird, late->callBird);
  EXPECT_EQ(early->launch, late->launch);

  // The stick's edge comes from the handler's own step: a frame later for the earlier reader.
  ASSERT_EQ(late->snapRight.size(), 1u);
  ASSERT_EQ(early->snapRight.size(), 1u);
  EXPECT_EQ(early->snapRight[0], late->snapRight[0] + 1);
}

}  // namespace
}  // namespace game
