// The session's input timeline on the bundled content: loaded at boot, where the devices hold
// its first keys, and started when play begins, on the frame of the first spawn.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_manager.h"
#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "engine/math/math_expect.h"
#include "engine/scene/content_library.h"
#include "game/core/startup/boot_session.h"
#include "game/player/player_state/player_spawning.h"
#include "platform/input_timeline/input_timeline_player.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Action = BootSession::Action;
using Kind = BootSession::ActionKind;
using platform::input_timeline::InputTimelinePlayer;
using platform::xr::HeadsetRuntime;

class InputTimelineFlowTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override { engine::DataFolders::SetPersistentDataPath(folder.Path()); }
  void TearDown() override {
    PlayerSpawning::SetSpawnSucceededForTests(false);
    engine::DataFolders::Reset();
  }
  engine::TempFolder folder{"aerie-input-flow"};
};

TEST_F(InputTimelineFlowTest, HeldAtItsFirstKeysUntilPlayBeginsThenPlayed) {
  engine::ContentLibrary::SetSource("input/flow.yaml", R"(
duration: 0.5
headset:
  pose: [[0, [0, 1.5, 0], [0, 0, 0]], [0.5, [0, 1.5, 1], [0, 0, 0]]]
right:
  buttons: {Two: [[0, 0.1]]}
input:
  buttons: {Fire1: [[0, 0.05]]}
)");
  BootSession session({Action{Kind::PickSlot, "NORMAL"}, Action{Kind::Play, "", 1.0f}});
  session.SetInputTimeline("flow");
  session.Begin();
  InputTimelinePlayer& player = InputTimelinePlayer::instance();
  ASSERT_NE(player.current(), nullptr);
  EXPECT_EQ(player.current()->name, "flow");

  int spawnFrame = -1, fireFrame = -1, twoFrame = -1;
  for (int i = 0; i < 20000; ++i) {
    StepFrame();
    if (engine::Input::GetButtonDown("Fire1")) fireFrame = engine::Time::frameCount();
    if (HeadsetRuntime::GetDown(platform::xr::Button::Two, platform::xr::Controller::RTouch)) {
      twoFrame = engine::Time::frameCount();
    }
    const bool more = session.Advance();
    if (spawnFrame < 0 && session.Happened("spawned")) {
      spawnFrame = engine::Time::frameCount();
      // Through boot, the menu and the load the devices held the first keys; nothing was pressed.
      EXPECT_EQ(fireFrame, -1);
      EXPECT_EQ(twoFrame, -1);
      EXPECT_NEAR_V(HeadsetRuntime::headPose().position, engine::Vector3(0, 1.5f, 0), 1e-5f);
      EXPECT_TRUE(player.started());
      EXPECT_EQ(player.elapsed(), 0.0);
    }
    if (!more) break;
  }
  ASSERT_TRUE(session.done()) << session.waitingFor();
  ASSERT_GT(spawnFrame, 0);
  // Play began on the spawn's frame; the presses at 0 s go down on the next one.
  EXPECT_EQ(fireFrame, spawnFrame + 1);
  EXPECT_EQ(twoFrame, spawnFrame + 1);
  EXPECT_TRUE(player.finished());
  EXPECT_DOUBLE_EQ(player.elapsed(), 0.5);
  EXPECT_NEAR_V(HeadsetRuntime::headPose().position, engine::Vector3(0, 1.5f, 1), 1e-5f);
  for (const auto& p : player.PressesPlayed()) EXPECT_EQ(p.played, 1) << p.field;
}

TEST_F(InputTimelineFlowTest, AMissingTimelineIsLoggedAndTheSessionPlaysOn) {
  BootSession session({Action{Kind::PickSlot, "NORMAL"}, Action{Kind::Play, "", 0.2f}});
  session.SetInputTimeline("no-such-timeline");
  session.Begin();
  EXPECT_TRUE(LoggedError("input/no-such-timeline.yaml"));
  for (int i = 0; i < 20000; ++i) {
    StepFrame();
    if (!session.Advance()) break;
  }
  EXPECT_TRUE(session.done()) << session.waitingFor();
  EXPECT_EQ(InputTimelinePlayer::instance().current(), nullptr);
}

}  // namespace
}  // namespace game
