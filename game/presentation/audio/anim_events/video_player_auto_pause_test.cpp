// A video player that plays while its object is enabled: at once when it is prepared, once
// its preparation ends otherwise, and paused (with any pending start dropped) when disabled.
#include "game/presentation/audio/anim_events/video_player_auto_pause.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/video_player.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class VideoPlayerAutoPauseTest : public aerie::testing::WorldTest {
 protected:
  // A video player that takes `prepareFrames` frames to prepare, and the auto-pause component
  // on its own (inactive) object.
  VideoPlayerAutoPause* MakeAutoPause(int prepareFrames = 3) {
    engine::GameObject* screen = MakeObject("screen");
    player = screen->AddComponent<engine::VideoPlayer>();
    player->SetPrepareFrames(prepareFrames);
    // Kept inactive so that a test can set up the player first and choose when OnEnable runs.
    engine::GameObject* go = engine::GameObject::CreateInactive("auto pause");
    auto* autoPause = go->AddComponent<VideoPlayerAutoPause>();
    autoPause->videoPlayer = player;
    return autoPause;
  }
  // Tests compare this with a count taken beforehand, so entries registered by others do not
  // matter.
  size_t UpdateEntries() const { return Updater::instance()->UpdateList.size(); }

  engine::VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerAutoPauseTest, PreparedPlayerPlaysAsSoonAsTheObjectIsEnabled) {
  VideoPlayerAutoPause* autoPause = MakeAutoPause();
  player->Prepare();
  StepFrames(3);
  ASSERT_TRUE(player->isPrepared());
  const size_t entries = UpdateEntries();
  autoPause->gameObject()->SetActive(true);
  EXPECT_TRUE(player->isPlaying());
  // The prepared path returns before registering, so the count is unchanged.
  EXPECT_EQ(UpdateEntries(), entries);
}

TEST_F(VideoPlayerAutoPauseTest, UnpreparedPlayerIsPreparedAndStartedByTheFrameCheck) {
  VideoPlayerAutoPause* autoPause = MakeAutoPause(3);
  const size_t entries = UpdateEntries();
  autoPause->gameObject()->SetActive(true);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(UpdateEntries(), entries + 1);
  // One frame more than the preparation takes, which leaves the check a frame to see the result
  // whichever of the two runs first.
  StepFrames(4);
  EXPECT_TRUE(player->isPrepared());
  EXPECT_TRUE(player->isPlaying());
  // The check removed itself once it started the video.
  EXPECT_FALSE(autoPause->updateHandle.IsValid());
  EXPECT_EQ(UpdateEntries(), entries);
}

TEST_F(VideoPlayerAutoPauseTest, DisablingPausesAndDropsThePendingStart) {
  VideoPlayerAutoPause* autoPause = MakeAutoPause(3);
  const size_t entries = UpdateEntries();
  autoPause->gameObject()->SetActive(true);
  // Disables the component alone; OnDisable pauses the player and removes the check.
  autoPause->SetEnabled(false);
  EXPECT_FALSE(autoPause->updateHandle.IsValid());
  EXPECT_EQ(UpdateEntries(), entries);
  // Six frames outlast the three-frame preparation, so the video becomes ready with no check left
  // to start it.
  StepFrames(6);
  EXPECT_FALSE(player->isPlaying());

  // Enabled again, it plays the now prepared video; disabled while playing, it pauses it.
  autoPause->SetEnabled(true);
  EXPECT_TRUE(player->isPlaying());
  autoPause->SetEnabled(false);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPaused());
}

// No frame is stepped, so the video is still unprepared at the second activation. The deactivation
// between removes the first check and the activation adds a new one, leaving a single extra entry.
TEST_F(VideoPlayerAutoPauseTest, EnablingTwiceBeforeThePreparationEndsRegistersOneCheck) {
  VideoPlayerAutoPause* autoPause = MakeAutoPause(5);
  const size_t entries = UpdateEntries();
  autoPause->gameObject()->SetActive(true);
  autoPause->gameObject()->SetActive(false);
  autoPause->gameObject()->SetActive(true);
  EXPECT_EQ(UpdateEntries(), entries + 1);
}

// OnEnable returns before calling Prepare for such a player. Three frames would be ample for a
// one-frame preparation, so staying unprepared shows that none was requested.
TEST_F(VideoPlayerAutoPauseTest, PlayerThatIsNotActiveAndEnabledIsLeftAlone) {
  VideoPlayerAutoPause* autoPause = MakeAutoPause(1);
  player->SetEnabled(false);
  const size_t entries = UpdateEntries();
  autoPause->gameObject()->SetActive(true);
  StepFrames(3);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(UpdateEntries(), entries);
}

TEST_F(VideoPlayerAutoPauseTest, PrepareAndStopDriveThePlayer) {
  VideoPlayerAutoPause* autoPause = MakeAutoPause(2);
  // Works while the object is still inactive, because Prepare forwards straight to the player and
  // registers no check.
  autoPause->Prepare();
  StepFrames(2);
  EXPECT_TRUE(player->isPrepared());
  autoPause->gameObject()->SetActive(true);
  ASSERT_TRUE(player->isPlaying());
  // Unlike the pause on disabling, stopping also discards the preparation, as the last expectation
  // shows.
  autoPause->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
}

// OnDisable and OnDestroy both unregister, so the pending check goes with the object whose `this`
// it holds.
TEST_F(VideoPlayerAutoPauseTest, DestroyedWhileWaitingLeavesNoCheckBehind) {
  VideoPlayerAutoPause* autoPause = MakeAutoPause(4);
  const size_t entries = UpdateEntries();
  autoPause->gameObject()->SetActive(true);
  engine::Object::Destroy(autoPause->gameObject());
  StepFrames(6);
  EXPECT_EQ(UpdateEntries(), entries);
}

}  // namespace
}  // namespace game
