#pragma once
// MusicManager: runs the game's music on the middleware's playlist controller.
//
// The music is a current configuration (MusicConfig: intro, main, outtro and action
// playlists). Scene triggers change it with a change type; a finish-current change walks
// through the configuration's outtro and the next one's intro by following the controller's
// song notifications (configTransitionState). The action flags (a fight, the bird hunting, a
// minigame) swap the main playlist for the action one at the same song index.
//
// Cross-fades: at rest the middleware plays gaplessly without a cross-fade; every switch
// widens the cross-fade to the authored time, and a timer restores the resting setting once
// the fade is over.
//
// The controller raises song-ended, then takes the next song from the playlist as its
// listeners left it, then raises song-changed; the manager hears both the same way, so one
// song boundary may move its state twice. A finish-current change therefore loses one stage,
// the outtro or the next configuration's intro, as its name warns.
//
// Saved: which of the story's default walking configurations has been reached, under the
// manager's GUID. Every static entry point does nothing while there is no manager.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/save_interfaces.h"
#include "game/core/updater/updater.h"
#include "game/presentation/audio/music/music_config.h"
#include "platform/audio_middleware/playlist/playlist_controller.h"

namespace game {

class MusicManager : public engine::Behaviour,
                     public GameSave::IGameSaveMainObjectAuto,
                     public GameSave::IGameSaveReload {
  AERIE_COMPONENT(MusicManager, engine::Behaviour)

 public:
  using PlaylistController = platform::audio_middleware::PlaylistController;

  // Values as scene data stores them.
  enum class ConfigChangeType {
    NONE = 0,
    IMMEDIATE = 1,
    FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY = 2,
    STOPANDWAIT = 3,
    JUSTSTOP = 4,
    DOWNBEAT = 5,
    SOFTSTOPANDWAIT = 6,
    BEAT = 7,
    FADETOZERO = 8,
  };

  enum class ConfigTransitionState {
    NONE = 0,
    WAITING_FOR_OUTTRO = 1,
    WAITING_FOR_INTRO = 2,
    WAITING_FOR_MAIN = 3,
    WAITING_FOR_TIMER = 4,
  };

  static void Describe(engine::TypeBuilder<MusicManager>& t);

  MusicManager();
  ~MusicManager() override;

  // The manager, or none.
  static MusicManager* instance();

  // --- Static entry points (nothing without a manager) ---
  // Once per run, when the middleware exists: remembers its cross-fade time and sets the
  // resting setting (no cross-fade, gapless). Later calls do nothing.
  static void InitSonavix();
  static void AddCombatant(engine::Object* combatant);
  static void RemoveCombatant(engine::Object* combatant);
  static void SetHunting(bool hunting);
  static void SetMinigame(bool minigame);
  // Stores the last index of `config` in the walking list from the start, or from the entry
  // after the current one with `incrementOnly` (so the index never moves back then).
  static void SetDefaultWalkingConfig(MusicConfig* config, bool incrementOnly);
  // The entry at the stored index (entry 0 for an index outside the list); none for an empty
  // list or without a manager.
  static MusicConfig* GetCurrentWalkingConfig();
  static void Stop();
  // Fades the music out over a second and stops it; the next change restores the volume.
  static void FadeToZero();
  // Starts the current configuration again from its intro.
  static void RestartConfig();
  static void Pause();
  static void Unpause();

  // --- Instance ---
  // A change to no configuration (other than JUSTSTOP and FADETOZERO) is an error and
  // changes nothing.
  void ChangeConfig(MusicConfig* newConfig, ConfigChangeType changeType, bool skipIntro);
  // Stops at once, waits `stopAndWaitTime` seconds, then starts `newConfig`.
  void ChangeConfigStopAndWait(MusicConfig* newConfig, float stopAndWaitTime, bool skipIntro);
  // Lets the song play out, then waits the rest of `stopAndWaitTime` from now and starts
  // `newConfig`; with no time the music simply ends after the song.
  void ChangeConfigSoftStopAndWait(MusicConfig* newConfig, float stopAndWaitTime, bool skipIntro);
  // Pauses the music for `duration` seconds of game time (nothing for 0 or less).
  void PauseMusicTimer(float duration);
  // Set or clear the combat flag directly, with the same switch of playlists as the
  // combatant list; nothing in the game calls them.
  void EnterCombat();
  void LeaveCombat();

  bool ShouldUseActionPlaylist() const { return IsInCombat || IsHunting || IsMinigame; }
  // The current configuration's action playlist while an action flag is set and it has one,
  // otherwise its main playlist ("" without a configuration).
  std::string CurrentMainPlaylist() const;

  // Test methods (never called by the game).
  void TestMusic();
  void TestStep2();
  void TestMusic2();
  void TestIntro();
  void TestCountdown();

  // IGameSaveMainObjectAuto / IGameSaveReload
  Guid guidBytes() const override { return guid.GUID(); }
  std::string guidBase64() const override { return guid.base64cache; }
  void setGuidBase64(const std::string& text) override { guid.base64cache = text; }
  void Reload() override;

  // Authored.
  engine::Ref<PlaylistController> playlistController;
  UnityGuidWrapper guid;
  std::vector<engine::Ref<MusicConfig>> defaultWalkingConfigs;

  // Run-time state.
  engine::Ref<MusicConfig> currentConfig;
  engine::Ref<MusicConfig> nextConfig;
  // Set to NONE whenever a configuration is set up; nothing reads it.
  ConfigChangeType configChangeType = ConfigChangeType::NONE;
  ConfigTransitionState configTransitionState = ConfigTransitionState::NONE;
  // Saved.
  int32_t currentDefaultWalkingConfig = 0;
  bool IsInCombat = false;
  bool IsHunting = false;
  bool IsMinigame = false;
  std::vector<engine::Ref<engine::Object>> combatants;
  bool playlistPausedOnTimer = false;
  // The playlist to change to once the controller's cross-fade is over.
  std::optional<std::string> changePlaylistAfterCrossfade;
  Updater::UpdateHandle postCrossfadeUpdateHandle;
  // The middleware's authored cross-fade time, read by InitSonavix.
  float defaultCrossfade = 0.0f;
  bool initialized = false;
  bool preparingCrossfadeReset = false;
  bool skippingIntro = false;
  // The controller's playlist volume when the manager was created.
  float fullVolume = 1.0f;
  bool delayedTestCall = false;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  PlaylistController* Controller() const { return playlistController.Get(); }
  void OnSongChanged(const std::string& songName);

  // Cross-fade handling.
  void SetCrossfadeToDefault(bool clearReset);
  void PrepareCrossfadeReset();
  void OnCrossfadeResetTimer();
  void RestoreRestingCrossfade();
  void PostCrossfadeUpdate();
  void RemovePostCrossfadeUpdate();

  void ChangePlaylistLoop(const std::string& playlist);
  void ChangePlaylistNoLoop(const std::string& playlist);
  void ChangePlaylist(const std::string& playlist, bool loop);
  void SetupNewConfig(ConfigChangeType changeType);
  void FinishCurrentPlaylist();
  void StartNextPlaylist();
  // The next configuration, or an error naming `step` when there is none.
  MusicConfig* RequireNextConfig(const char* step) const;

  void OnTimerTransition();
  void StopMusic();
  void FadeMusicToZero();
  void OnPauseTimerDone();

  void EnableActionMode();
  void DisableActionMode();
  // Switches to `playlist` and plays its song at the current song's index, in step with it.
  void TakeOverSongIndex(const std::string& playlist, bool forgetRemembered);

  void LoadSaved();
};

}  // namespace game
