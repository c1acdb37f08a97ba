/*
 * Tests how a play is made, repeated and stopped around the loading of its group. MakeMiddleware
 * sets up a group that needs a number of frames to load, MakePlayer makes a player of it, and
 * StepUntilLoaded moves the world past the load. The order of the first two decides the case: a
 * player made and played first meets no middleware. Play counts on the group's source tell a
 * replay from a sound that simply went on.
 */
#include "game/presentation/audio/sound_player_slow.h"

#include <gtest/gtest.h>

#include "game/presentation/audio/audio_test_world.h"
#include "game/presentation/audio/sound_player_auto.h"

namespace game {
namespace {

using testing::AudioTestWorld;

class SoundPlayerSlowTest : public AudioTestWorld {
 protected:
  static constexpr int kLoadFrames = 20;

  // The middleware with a group "fountain" that takes kLoadFrames frames to load.
  void MakeMiddleware() {
    fountain = AddGroup("fountain", {"fountain_a"});
    fountain->loadFrames = kLoadFrames;
    FinishMiddleware();
  }

  template <typename T = SoundPlayerSlow>
  T* MakePlayer(bool waitForLoad, bool stoppable = true) {
    // Inactive until the fields are set. A SoundPlayerAuto still has `playOnEnable` false when it
    // is activated here, so making it plays nothing.
    engine::GameObject* go = engine::GameObject::CreateInactive("fountain");
    go->transform()->SetPosition({0, 0, 3});
    auto* p = go->AddComponent<T>();
    p->group = "fountain";
    p->waitForLoad = waitForLoad;
    p->stoppable = stoppable;
    go->SetActive(true);
    return p;
  }

  void StepUntilLoaded() {
    // The limit of 40 frames, twice the load time, turns a group that never loads into a failure
    // instead of an endless loop.
    for (int i = 0; i < kLoadFrames * 2 && !SonavixAudio::IsSoundGroupFullyLoaded("fountain"); ++i) StepFrame();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(SonavixAudio::IsSoundGroupFullyLoaded("fountain"));
  }

  SonavixSoundGroup* fountain = nullptr;
};

TEST_F(SoundPlayerSlowTest, WaitingForLoadPlaysAtOnceAndAgainFromTheStartOnceLoaded) {
  MakeMiddleware();
  SoundPlayerSlow* player = MakePlayer(true);
  player->Play();
  ASSERT_TRUE(Voice(fountain)->IsPlaying()) << "it does not wait to play";
  EXPECT_EQ(Source(fountain)->playCount(), 1);
  EXPECT_EQ(player->loadState, SoundPlayerSlow::GROUPNOTLOADED);
  EXPECT_TRUE(player->waitForLoadUpdateHandle.IsValid());
  EXPECT_EQ(player->target.Get(), player->transform());

  StepUntilLoaded();
  // One more frame, so that the player's wait is sure to run after the group has loaded.
  StepFrame();
  EXPECT_EQ(Source(fountain)->playCount(), 2) << "played again on the loaded group";
  EXPECT_TRUE(Voice(fountain)->IsPlaying());
  EXPECT_FALSE(player->waitForLoadUpdateHandle.IsValid());
  EXPECT_TRUE(player->wasFullyLoaded);
  EXPECT_FALSE(player->waitForLoad);
  EXPECT_EQ(player->loadState, SoundPlayerSlow::GROUPNOTLOADED) << "the state keeps its last value";
  // Were the callback still registered, it would find the group loaded and restart the sound,
  // raising the count above 2.
  StepFrames(5);
  EXPECT_EQ(Source(fountain)->playCount(), 2) << "the wait ended";
}

TEST_F(SoundPlayerSlowTest, StoppingBeforeTheLoadMakesTheNextPlayWaitAgain) {
  MakeMiddleware();
  SoundPlayerSlow* player = MakePlayer(true);
  player->Play();
  // Two frames of the 20 the load takes, so the wait is still running when Stop is called.
  StepFrames(2);
  player->Stop();
  EXPECT_FALSE(Voice(fountain)->IsPlaying());
  EXPECT_FALSE(player->waitForLoadUpdateHandle.IsValid());
  EXPECT_TRUE(player->waitForLoad);

  player->Play();
  EXPECT_TRUE(player->waitForLoadUpdateHandle.IsValid()) << "waits anew";
  StepUntilLoaded();
  StepFrame();
  // Three plays: the first one, the one after Stop, and the replay when the load ends.
  EXPECT_EQ(Source(fountain)->playCount(), 3);
  EXPECT_FALSE(player->waitForLoadUpdateHandle.IsValid());
}

// Only a stoppable sound keeps its result: while it plays, Play does nothing.
TEST_F(SoundPlayerSlowTest, APlayWhileTheKeptSoundPlaysDoesNothing) {
  for (bool stoppable : {true, false}) {
    SCOPED_TRACE(stoppable ? "stoppable" : "fire and forget");
    // A new world for each case, so that the play count starts from 0.
    ResetWorld();
    fountain = AddGroup("fountain", {"fountain_a"});
    FinishMiddleware();
    // With `waitForLoad` false no wait exists, so only the check on the kept voice can hold back
    // the second Play. In the other case the result stays empty, and both plays go through.
    SoundPlayerSlow* player = MakePlayer(false, stoppable);
    player->Play();
    player->Play();
    EXPECT_EQ(Source(fountain)->playCount(), stoppable ? 1 : 2);
    player->Stop();
    EXPECT_EQ(Voice(fountain)->IsPlaying(), !stoppable) << "only a kept sound can be stopped";
  }
}

TEST_F(SoundPlayerSlowTest, APlayBeforeTheMiddlewareExistsIsMadeWhenItAppears) {
  SoundPlayerSlow* player = MakePlayer(true);
  // Set so that the play made later can be recognised by the object its voice follows.
  player->followTransform = true;
  player->Play();
  EXPECT_EQ(player->loadState, SoundPlayerSlow::NOMA);
  EXPECT_TRUE(player->waitForLoadUpdateHandle.IsValid());
  StepFrames(3);

  MakeMiddleware();
  StepFrame();
  EXPECT_EQ(player->loadState, SoundPlayerSlow::GROUPNOTLOADED);
  ASSERT_TRUE(Voice(fountain)->IsPlaying());
  EXPECT_EQ(Voice(fountain)->ObjectToFollow(), player->transform());
  StepUntilLoaded();
  StepFrame();
  // One play when the middleware appeared and one when the group had loaded; the call made before
  // that started nothing.
  EXPECT_EQ(Source(fountain)->playCount(), 2);
  EXPECT_FALSE(player->waitForLoadUpdateHandle.IsValid());
}

TEST_F(SoundPlayerSlowTest, ADestroyedPlayerLeavesNoWaitBehind) {
  MakeMiddleware();
  SoundPlayerSlow* player = MakePlayer(true);
  player->Play();
  // Counted while the wait runs, so that the check does not depend on what else is registered with
  // the Updater.
  const size_t waiting = Updater::instance()->UpdateList.size();
  engine::Object::DestroyImmediate(player->gameObject());
  EXPECT_EQ(Updater::instance()->UpdateList.size(), waiting - 1);
  // Runs on past the load, the moment at which a callback left behind would have tried to replay
  // the sound.
  StepUntilLoaded();
  StepFrame();
}

TEST_F(SoundPlayerSlowTest, TheAutomaticPlayerFollowsItsEnabling) {
  MakeMiddleware();
  StepUntilLoaded();
  auto* player = MakePlayer<SoundPlayerAuto>(false);
  // Set after the activation in MakePlayer, so the component has to be switched off and on again
  // for OnEnable to see it.
  player->playOnEnable = true;
  player->playOnDisable = true;
  player->SetEnabled(false);
  player->SetEnabled(true);
  EXPECT_TRUE(Voice(fountain)->IsPlaying());
  player->SetEnabled(false);
  EXPECT_FALSE(Voice(fountain)->IsPlaying());
}

}  // namespace
}  // namespace game
