/*
 * Drives players through whole frames of a test scene and checks preparation, play, pause, stop,
 * disabling and authored settings. MakePlayer attaches a handler that writes a line to `events` at
 * each completion, so the tests can tell how often the event was raised and whether playback had
 * begun by then.
 */
#include "engine/render/video_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/scene/scene_test_support.h"

namespace engine {
namespace {

class VideoPlayerTest : public scene_test::SceneTest {
 protected:
  VideoPlayer* MakePlayer(int prepareFrames) {
    auto* p = MakeComponent<VideoPlayer>("screen");
    p->SetPrepareFrames(prepareFrames);
    // The handler reads the `player` member when the event is raised, not when it is added. A test
    // therefore has to store the returned player there before it steps any frames, or the line
    // would say "prepared false".
    p->prepareCompleted.Add([this](VideoPlayer* source) {
      events.push_back(fmt::format("prepared {} playing {}", source == player, source->isPlaying()));
    });
    return p;
  }
  VideoPlayer* player = nullptr;
  std::vector<std::string> events;
};

TEST_F(VideoPlayerTest, APlayerIsPreparedAfterItsFrames) {
  struct Case {
    int prepareFrames;
    int framesUntilPrepared;
  };
  // Counts of 0 and -2 still take one frame, because Prepare raises the countdown to at least 1.
  for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-2, 1}, Case{5, 5}}) {
    events.clear();
    player = MakePlayer(c.prepareFrames);
    player->Prepare();
    for (int frame = 1; frame <= c.framesUntilPrepared; ++frame) {
      EXPECT_FALSE(player->isPrepared()) << c.prepareFrames << " frames, before frame " << frame;
      player->Prepare();  // asking again does not start over
      StepFrame();
    }
    EXPECT_TRUE(player->isPrepared()) << c.prepareFrames;
    EXPECT_FALSE(player->isPlaying()) << "prepared only";
    StepFrames(2);
    EXPECT_EQ(events, std::vector<std::string>{"prepared true playing false"}) << "raised once";
    // Removes this case's player so that it is no longer stepped beside the next one.
    Object::DestroyImmediate(player->gameObject());
  }
}

TEST_F(VideoPlayerTest, PlayPauseAndStop) {
  player = MakePlayer(2);
  EXPECT_EQ(VideoPlayer::StaticType().FindField("prepareFrames") != nullptr, true);
  player->Play();  // not prepared: prepares, then plays
  EXPECT_FALSE(player->isPlaying());
  StepFrames(2);
  EXPECT_TRUE(player->isPrepared());
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(events, std::vector<std::string>{"prepared true playing false"}) << "the event comes before the play";
  StepFrames(72);
  // The frame that finishes the preparation starts playback but adds no time, since a step either
  // counts down or advances. The total is therefore 72 deltas, not 73; the tolerance covers
  // rounding in the sum.
  EXPECT_NEAR(player->time(), 72 * Time::unscaledDeltaTime(), 1e-4);

  player->Pause();
  EXPECT_TRUE(player->isPaused());
  EXPECT_FALSE(player->isPlaying());
  const double pausedAt = player->time();
  StepFrames(10);
  EXPECT_DOUBLE_EQ(player->time(), pausedAt) << "a paused player holds its time";
  player->Play();
  EXPECT_TRUE(player->isPlaying()) << "still prepared: plays at once";
  EXPECT_FALSE(player->isPaused());

  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(player->time(), 0.0);
  // Stop dropped the preparation, so the full 2 frames are needed again: the first step leaves the
  // count at 1 and the second starts playback. That second preparation raises the second event
  // counted below.
  player->Play();
  StepFrame();
  EXPECT_FALSE(player->isPlaying()) << "a stopped player prepares again";
  StepFrame();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(VideoPlayerTest, APauseOrStopBeforeThePreparationEndsCancelsTheWaitingPlay) {
  struct Case {
    const char* what;
    bool stop;  // otherwise a pause
    bool prepared, paused;
  };
  // Pause cancels only the waiting play, so the preparation still finishes; Stop cancels both and
  // leaves the player unpaused.
  for (const Case& c : {Case{"pause", false, true, true}, Case{"stop", true, false, false}}) {
    player = MakePlayer(3);
    player->Play();
    StepFrame();
    if (c.stop) {
      player->Stop();
    } else {
      player->Pause();
    }
    // One frame has gone by, so two more would finish the 3-frame preparation; five leave no doubt
    // that the play was cancelled.
    StepFrames(5);
    EXPECT_FALSE(player->isPlaying()) << c.what;
    EXPECT_EQ(player->isPrepared(), c.prepared) << c.what;
    EXPECT_EQ(player->isPaused(), c.paused) << c.what;
  }
  // A handler of the completion may stop the player before its waiting play starts.
  player = MakePlayer(1);
  // Runs inside the completion event, before Step looks at the waiting play. Stop clears both
  // flags that Step tests afterwards, so playback does not begin.
  player->prepareCompleted.Add(+[](VideoPlayer* p) { p->Stop(); });
  player->Play();
  StepFrame();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPrepared());
}

TEST_F(VideoPlayerTest, OnlyActiveAndEnabledPlayersPrepareAndAdvance) {
  player = MakePlayer(2);
  player->Play();
  player->SetEnabled(false);
  StepFrames(5);
  EXPECT_FALSE(player->isPrepared()) << "a disabled player does not prepare";
  player->SetEnabled(true);
  // The countdown kept its value of 2 while the player was disabled, so exactly two enabled frames
  // finish it.
  StepFrames(2);
  EXPECT_TRUE(player->isPlaying()) << "and picks up where it was";
  player->gameObject()->SetActive(false);
  const double t = player->time();
  StepFrames(3);
  EXPECT_DOUBLE_EQ(player->time(), t);
  EXPECT_TRUE(player->isPlaying()) << "an inactive player keeps its state";
  player->gameObject()->SetActive(true);
  StepFrame();
  EXPECT_GT(player->time(), t);

  // Destroyed during a frame: no step reaches it afterwards.
  Object::Destroy(player->gameObject());
  StepFrames(2);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(VideoPlayerTest, ContentSetsThePreparationFrames) {
  AddScene("cinema", R"(
objects:
  - id: 1
    name: Screen
    components:
      - type: VideoPlayer
        fields: {prepareFrames: 6}
)");
  Scene* scene = Load("cinema");
  ASSERT_NE(scene, nullptr);
  auto* p = Find(scene, "Screen")->GetComponent<VideoPlayer>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->prepareFrames(), 6);
  p->Prepare();
  // Five steps take the countdown from 6 to 1; the sixth brings it to 0.
  StepFrames(5);
  EXPECT_FALSE(p->isPrepared());
  StepFrame();
  EXPECT_TRUE(p->isPrepared());
}

}  // namespace
}  // namespace engine
