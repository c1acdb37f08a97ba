/*
 * Tests the repeating player by stepping game time and counting the plays on the source of a
 * single group. SetUp prepares the middleware and the manager first, then each test makes its
 * player through MakePlayer, whose interval of 1 to 2 s is what the stepped times are built on.
 */
#include "game/presentation/audio/sound_player_intermittent.h"

#include <gtest/gtest.h>

#include "game/presentation/audio/audio_test_world.h"

namespace game {
namespace {

using testing::AudioTestWorld;

class SoundPlayerIntermittentTest : public AudioTestWorld {
 protected:
  void SetUp() override {
    bird = AddGroup("bird", {"bird_a"}, 0.25f);
    FinishMiddleware();
    MakeManager();
  }

  SoundPlayerIntermittent* MakePlayer(const char* group, bool autoStart = true) {
    // Created inactive so that the fields are set before Start reads `autoStart`.
    engine::GameObject* go = engine::GameObject::CreateInactive("birdsong");
    auto* p = go->AddComponent<SoundPlayerIntermittent>();
    p->soundGroup = group;
    p->autoStart = autoStart;
    p->minTime = 1.0f;
    p->maxTime = 2.0f;
    go->SetActive(true);
    StepFrame();  // its first-run callback
    return p;
  }

  SonavixSoundGroup* bird = nullptr;
};

TEST_F(SoundPlayerIntermittentTest, PlaysAfterARandomWaitFollowingItsObject) {
  SoundPlayerIntermittent* player = MakePlayer("bird");
  EXPECT_TRUE(player->isPlaying);
  // 0.9 s is under the shortest wait of 1 s, so no play can have come yet. The 1.2 s that follow
  // reach 2.1 s, just past the longest wait.
  StepSeconds(0.9f);
  EXPECT_EQ(Source(bird)->playCount(), 0);
  const float waitEnds = engine::Time::time() + 1.2f;
  while (Source(bird)->playCount() == 0 && engine::Time::time() < waitEnds) StepFrame();
  ASSERT_EQ(Source(bird)->playCount(), 1) << "within the longest wait";
  EXPECT_EQ(Voice(bird)->ObjectToFollow(), player->transform());
  // Even if each wait lasts the full 2 s, 6 s leave room for two more plays after the first.
  StepSeconds(6.0f);
  EXPECT_GE(Source(bird)->playCount(), 3) << "it goes on repeating";
}

TEST_F(SoundPlayerIntermittentTest, WithNoGroupTheRoutineGoesOnAndPlaysNothing) {
  SoundPlayerIntermittent* player = MakePlayer("");
  StepSeconds(10.0f);
  EXPECT_TRUE(player->isPlaying);
  ASSERT_NE(player->coroutine, nullptr);
  EXPECT_TRUE(player->coroutine->IsRunning());
  EXPECT_EQ(Source(bird)->playCount(), 0);
}

TEST_F(SoundPlayerIntermittentTest, StopSilencesTheGroupEverywhereAndEndsTheRoutine) {
  SoundPlayerIntermittent* player = MakePlayer("bird");
  engine::Transform* elsewhere = MakeObject("elsewhere")->transform();
  // Made through the manager and not by the player, to show that Stop goes by group and not by who
  // started the voice.
  AudioManager::instance()->PlaySound3DFollowTransform("bird", elsewhere);
  ASSERT_TRUE(Voice(bird)->IsPlaying());

  player->Stop();
  EXPECT_FALSE(Voice(bird)->IsPlaying());
  EXPECT_FALSE(player->isPlaying);
  // Longer than the longest wait of 2 s, so a routine still running would have raised the count to
  // 2.
  StepSeconds(5.0f);
  EXPECT_EQ(Source(bird)->playCount(), 1) << "only the play made elsewhere";
}

TEST_F(SoundPlayerIntermittentTest, AnInactivePlayerRefusesToStartAndADisabledOneEnds) {
  SoundPlayerIntermittent* player = MakePlayer("bird", false);
  EXPECT_FALSE(player->isPlaying);
  player->SetEnabled(false);
  player->Play();
  EXPECT_TRUE(
      log.Contains(engine::LogType::Warning, "Tried to start intermittent sound player but object is inactive!"));
  EXPECT_FALSE(player->isPlaying);

  player->SetEnabled(true);
  player->Play();
  EXPECT_TRUE(player->isPlaying);
  StepSeconds(2.1f);
  player->SetEnabled(false);
  // The wait in progress when the component is disabled lasts at most 2 s, so by 2.1 s the routine
  // has come round to its check and ended.
  StepSeconds(2.1f);
  EXPECT_FALSE(player->isPlaying) << "the routine ends once the component is disabled";
}

}  // namespace
}  // namespace game
