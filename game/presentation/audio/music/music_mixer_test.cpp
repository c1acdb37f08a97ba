// The older music components: the snapshot switcher timed in bars, and the music player that
// plays a background loop through the audio manager.
#include "game/presentation/audio/music/music_mixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "game/presentation/audio/audio_test_world.h"
#include "game/presentation/audio/music/music_player.h"

namespace game {
namespace {

class MusicMixerTest : public testing::AudioTestWorld {
 protected:
  // Reads through the mixer that MakeSwitcher creates, so that has to be called first.
  float Music() const {
    float db = 0.0f;
    EXPECT_TRUE(musicMixerAsset->GetFloat("MusicVolume", db));
    return db;
  }
  // The three snapshots set the same parameter to 0, -40 and -80 dB, so one reading tells which of
  // them the mixer has reached or how far it is between two. The tempo is assigned before the
  // frame step because Start reads it only then.
  musicMixer* MakeSwitcher(float bpm) {
    musicMixerAsset = new engine::AudioMixer();
    musicMixerAsset->ExposeParameter("MusicVolume", 0.0f);
    auto* m = MakeComponent<musicMixer>("music mixer");
    m->explore = engine::AudioMixerSnapshot::Create("explore", musicMixerAsset, {{"MusicVolume", 0.0f}});
    m->fight = engine::AudioMixerSnapshot::Create("fight", musicMixerAsset, {{"MusicVolume", -40.0f}});
    m->endCutscene = engine::AudioMixerSnapshot::Create("end", musicMixerAsset, {{"MusicVolume", -80.0f}});
    m->bpm = bpm;
    StepFrame();  // its start works the timings out
    return m;
  }
  engine::AudioMixer* musicMixerAsset = nullptr;
};

TEST_F(MusicMixerTest, SnapshotsMoveOverOneBarInAndFourBarsOut) {
  musicMixer* m = MakeSwitcher(120.0f);
  EXPECT_FLOAT_EQ(m->m_QuarterNote, 0.5f);
  EXPECT_FLOAT_EQ(m->m_TransitionIn, 2.0f);
  EXPECT_FLOAT_EQ(m->m_TransitionOut, 8.0f);
  m->AttackMusic();
  // Half of the two-second fade from 0 to -40 dB, so about -20 dB is expected.
  StepSeconds(1.0f);
  EXPECT_NEAR(Music(), -20.0f, 1.0f);
  // 2.1 s in total, just past the end of the fade, so the level must be exact.
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(Music(), -40.0f);
  m->ExploreMusic();
  // Four of eight seconds on the way from -40 back to 0 dB.
  StepSeconds(4.0f);
  EXPECT_NEAR(Music(), -20.0f, 1.0f);
  // Called while the move to explore is still under way: the new move takes over from the level
  // reached so far and must still end at its own target.
  m->EndCutscene();
  StepSeconds(8.1f);
  EXPECT_FLOAT_EQ(Music(), -80.0f);
}

TEST_F(MusicMixerTest, TempoOfZeroIsRefusedAndAMissingSnapshotLogged) {
  musicMixer* m = MakeSwitcher(0.0f);
  EXPECT_TRUE(LoggedError("tempo"));
  // The fallback is written back to the field, not just used in the sums.
  EXPECT_FLOAT_EQ(m->bpm, 128.0f);
  EXPECT_FLOAT_EQ(m->m_TransitionIn, 4.0f * 60.0f / 128.0f);
  m->fight.Reset();
  m->AttackMusic();
  EXPECT_TRUE(LoggedError("no fight snapshot"));
}

TEST_F(MusicMixerTest, MusicPlayerPlaysItsLoopAtStartAndStopsIt) {
  AddGroup("music", {"meadow_loop", "cave_loop"});
  FinishMiddleware();
  MakeListener({});
  AudioManager* manager = MakeManager();
  std::vector<std::string> started;
  AudioManager::MusicHasStarted.Add([&started](const std::string& name) { started.push_back(name); });
  // Made inactive so that the fields are filled in before Start can read `playOnStart`.
  auto* player = MakeInactiveObject("player")->AddComponent<MusicPlayer>();
  player->soundGroup = "music";
  player->variationName = "cave_loop";
  player->playOnStart = true;
  player->gameObject()->SetActive(true);
  StepFrame();
  EXPECT_TRUE(manager->LoopingLevelMusicPlaying());
  EXPECT_EQ(started, std::vector<std::string>{"cave_loop"});
  player->Stop();
  EXPECT_FALSE(manager->LoopingLevelMusicPlaying());
}

// No manager is made here, so both calls take the null branch and return after logging.
TEST_F(MusicMixerTest, MusicPlayerWithoutAnAudioManagerLogs) {
  auto* player = MakeComponent<MusicPlayer>("player");
  player->Play();
  player->Stop();
  EXPECT_TRUE(LoggedError("no audio manager"));
}

}  // namespace
}  // namespace game
