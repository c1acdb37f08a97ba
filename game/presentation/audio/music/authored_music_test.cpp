// The music as scenes author it: the controller's playlists, the manager with its GUID and
// walking configurations, and a transition that starts the meadow music.
#include <gtest/gtest.h>

#include "engine/scene/content_library.h"
#include "engine/scene/scene_test_fixture.h"
#include "game/presentation/audio/music/music_manager.h"
#include "game/presentation/audio/music/music_transition.h"
#include "game/presentation/audio/music/music_types.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {
namespace {

class AuthoredMusicTest : public engine::SceneTestFixture {};

TEST_F(AuthoredMusicTest, SceneWiresTheManagerToItsControllerAndATransitionStartsTheMusic) {
  // The asset and scene texts below name their types as strings, so the types have to be
  // registered before anything is loaded.
  RegisterMusicTypes();
  // The intro lasts 4 seconds and the loop 60, so a step of 4.1 seconds ends in the loop's first
  // pass.
  AddAsset("meadow_intro", "type: AudioClip\nfields: {length: 4}\n");
  AddAsset("meadow_loop", "type: AudioClip\nfields: {length: 60}\n");
  AddAsset("MeadowMusic", "type: MusicConfig\nfields: {introPlaylist: meadow_intro, mainPlaylist: meadow}\n");
  // A second configuration without an intro: were it picked instead of the first, the song check
  // after Execute would fail.
  AddAsset("CaveMusic", "type: MusicConfig\nfields: {mainPlaylist: meadow}\n");
  AddScene("music", R"(
objects:
  - id: 1
    name: Sonavix
    components:
      - type: SonavixAudio
      - type: PlaylistController
        fields:
          playlists:
            - playlistName: meadow_intro
              songs: [{clip: {asset: meadow_intro}}]
            - playlistName: meadow
              songs: [{clip: {asset: meadow_loop}, bpm: 96}]
  - id: 2
    name: Music
    components:
      - type: MusicManager
        fields:
          playlistController: {ref: 1, component: PlaylistController}
          guid: {guid: "0c1d2e3f-4a5b-4c6d-8e7f-a0b1c2d3e4f5"}
          defaultWalkingConfigs: [{asset: MeadowMusic}, {asset: CaveMusic}]
  - id: 3
    name: Trigger
    components:
      - type: MusicTransition
        fields: {useDefaultWalkingConfig: true, configChangeType: 1, oneTimeOnly: true}
)");
  engine::Scene* scene = Load("music");
  ASSERT_NE(scene, nullptr);
  MusicManager* m = MusicManager::instance();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->playlistController.Get(), nullptr);
  ASSERT_EQ(m->defaultWalkingConfigs.size(), 2u);
  EXPECT_EQ(GuidText::Canonical(m->guid.GUID()), "0c1d2e3f-4a5b-4c6d-8e7f-a0b1c2d3e4f5");

  auto* t = Find(scene, "Trigger")->GetComponent<MusicTransition>();
  ASSERT_NE(t, nullptr);
  // The scene gives the number 1, which has to arrive as IMMEDIATE.
  EXPECT_EQ(t->configChangeType, MusicManager::ConfigChangeType::IMMEDIATE);
  t->Execute();
  // No save has moved the walking index from 0, so the transition picks the first configuration,
  // MeadowMusic.
  EXPECT_EQ(m->currentConfig.Get(), m->defaultWalkingConfigs[0].Get());
  auto* pc = m->playlistController.Get();
  // The main playlist is already queued at this point, yet the intro must keep playing to its end.
  EXPECT_EQ(pc->CurrentSongName(), "meadow_intro");
  StepSeconds(4.1f);
  EXPECT_EQ(pc->CurrentSongName(), "meadow_loop");
  // Broken references or a missing controller are reported through the log, so an empty error
  // count covers the wiring as well.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace game
