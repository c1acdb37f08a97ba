// The audio on the bundled content through the boot flow: the middleware made once at start-up
// and kept, the meadow's walking music (its intro, then its playlist), the pebble's collision
// sound, the owl's pooled voices given back by the quit to the menu, and the saved walking
// configuration brought back by a reload of the slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/scene/scene_manager.h"
#include "game/core/startup/boot_session.h"
#include "game/presentation/audio/music/music_manager.h"
#include "game/top/main_job.h"
#include "platform/audio_middleware/playlist/playlist_controller.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "tests/support/boot_flow_fixture.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;
using platform::audio_middleware::SonavixAudio;

class AudioFlowTest : public aerie::testing::BootFlowTest {
 protected:
  AudioFlowTest() : BootFlowTest("aerie-audio-flow") {}
};

TEST_F(AudioFlowTest, OneMiddlewareTheWalkingMusicTheCollisionSoundAndEveryPooledVoiceBackAfterTheQuit) {
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 3.0f}, {Kind::QuitToMenu}});
  size_t mostRoots = 0;
  int rockImpacts = 0;
  int mostBorrowed = 0;
  std::vector<std::string> playlists;  // the playlists of the songs heard, in order
  ASSERT_TRUE(Run(session, [&] {
    mostRoots = std::max(mostRoots, engine::Object::FindObjectsOfType<SonavixAudio>().size());
    rockImpacts = std::max(rockImpacts, SonavixAudio::PlayingVoiceCount("rock_impact"));
    mostBorrowed = std::max(mostBorrowed, MainJob::PooledSourcesInUse());
    MusicManager* music = MusicManager::instance();
    auto* controller = music != nullptr ? music->playlistController.Get() : nullptr;
    if (controller == nullptr || controller->CurrentSongName().empty()) return;
    const std::string playlist(controller->CurrentSongPlaylistName());
    if (playlists.empty() || playlists.back() != playlist) playlists.push_back(playlist);
  }));
  ExpectNoErrors();

  EXPECT_EQ(mostRoots, 1u) << "one middleware root for the whole run";
  ASSERT_NE(SonavixAudio::Instance(), nullptr) << "the middleware outlives the world";
  EXPECT_EQ(playlists, (std::vector<std::string>{"meadow_intro", "meadow"})) << "the intro, then the main playlist";
  EXPECT_EQ(rockImpacts, 1) << "the pebble struck the rock once";
  EXPECT_GT(mostBorrowed, 0) << "the owl borrowed pooled voices";
  EXPECT_EQ(MainJob::PooledSourcesInUse(), 0) << "every pooled voice is back after the quit to the menu";
  EXPECT_FALSE(engine::SceneManager::GetSceneByName("meadow")->isLoaded());
}

TEST_F(AudioFlowTest, TheWalkingConfigurationIndexGoesThroughTheSaveAndBackAtTheReloadOfTheSlot) {
  BootSession session({{Kind::PickSlot, "NORMAL"},
                       {Kind::Play, "", 0.5f},
                       {Kind::Save},
                       {Kind::QuitToMenu},
                       {Kind::PickSlot, "NORMAL"},
                       {Kind::Play, "", 0.2f}});
  bool setBeforeSave = false;
  bool changedAfterSave = false;
  ASSERT_TRUE(Run(session, [&] {
    MusicManager* music = MusicManager::instance();
    if (music == nullptr) return;
    if (!setBeforeSave && session.IndexOf("spawned") >= 0) {
      music->currentDefaultWalkingConfig = 3;
      setBeforeSave = true;
    }
    if (!changedAfterSave && session.IndexOf("saved NORMAL.sav") >= 0) {
      // What the reload must undo: only the saved value may come back.
      music->currentDefaultWalkingConfig = 5;
      changedAfterSave = true;
    }
  }));
  ExpectNoErrors();
  ASSERT_TRUE(setBeforeSave && changedAfterSave);
  ASSERT_EQ(Count(session, "loaded meadow"), 2) << "the slot was picked again";
  ASSERT_NE(MusicManager::instance(), nullptr);
  EXPECT_EQ(MusicManager::instance()->currentDefaultWalkingConfig, 3);
  // An index past the list still answers the first configuration.
  EXPECT_NE(MusicManager::GetCurrentWalkingConfig(), nullptr);
}

}  // namespace
}  // namespace game
