/*
 * Runs the music as a state machine over one playlist controller. A change of configuration either
 * switches at once or passes through waiting states, which song events and timers carry forward
 * until nextConfig becomes currentConfig. Combat, hunting and minigames set flags that decide
 * between the main and action playlists. The cross-fade rests at zero with gapless playback; a
 * playlist change raises it to the default that InitSonavix measured, and a timer lowers it again.
 * The static entry points act on the manager that woke last and do nothing without one.
 */
#include "game/presentation/audio/music/music_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "game/core/save/game_save.h"
#include "game/core/timers/timer_manager.h"

namespace game {

namespace {

using platform::audio_middleware::PlaylistStart;
using platform::audio_middleware::SongTransition;

// A function-local static is built on first use, so it does not depend on the order in which
// static objects are initialised.
engine::Ref<MusicManager>& Instance() {
  static engine::Ref<MusicManager> instance;
  return instance;
}
// Resetting the world also clears the instance, so a manager of the old world is not found in the
// new one.
const int resetHook = engine::World::AddResetHook([] { Instance().Reset(); });

constexpr float kFadeToZeroSeconds = 1.0f;
// Slightly longer than the fade itself: the volume reaches zero at 1.0 s and the music is stopped
// at 1.1 s, so the stop is not heard.
constexpr float kFadeToZeroTimer = 1.1f;
constexpr float kCrossfadeResetMargin = 0.1f;
constexpr size_t kCombatantCapacity = 32;

// Types other than DOWNBEAT and BEAT start at once.
PlaylistStart StartFor(MusicManager::ConfigChangeType type) {
  switch (type) {
    case MusicManager::ConfigChangeType::DOWNBEAT: return PlaylistStart::NextDownbeat;
    case MusicManager::ConfigChangeType::BEAT: return PlaylistStart::NextBeat;
    default: return PlaylistStart::Now;
  }
}

const char* kNoManagerController = "MusicManager has no playlist controller: the music stays silent";

}  // namespace

void MusicManager::Describe(engine::TypeBuilder<MusicManager>& t) {
  t.Field("playlistController", &MusicManager::playlistController);
  t.Field("guid", &MusicManager::guid);
  t.Field("defaultWalkingConfigs", &MusicManager::defaultWalkingConfigs, engine::kAuthored | engine::kArray);
  t.Field("currentDefaultWalkingConfig", &MusicManager::currentDefaultWalkingConfig, GameSave::SaveElement);
  t.Method("TestMusic", &MusicManager::TestMusic);
  t.Method("TestMusic2", &MusicManager::TestMusic2);
  t.Method("TestIntro", &MusicManager::TestIntro);
  t.Method("TestCountdown", &MusicManager::TestCountdown);
}

MusicManager::MusicManager() = default;
MusicManager::~MusicManager() = default;

MusicManager* MusicManager::instance() { return Instance().Get(); }

// --- Creation and save ---

void MusicManager::Awake() {
  Instance() = this;
  if (PlaylistController* pc = Controller()) {
    // Remembered because FadeMusicToZero leaves the controller at zero; ChangeConfig sets this
    // volume again before it starts anything.
    fullVolume = pc->PlaylistVolume();
    // Both events drive the same handler, which ignores the song's name and goes by the transition
    // state alone.
    pc->SongEnded.Add({this, &MusicManager::OnSongChanged});
    pc->SongChanged.Add({this, &MusicManager::OnSongChanged});
  } else {
    engine::Debug::LogError(kNoManagerController, this);
  }
  combatants.reserve(kCombatantCapacity);
  GameSave::AddClassType(StaticType());
  GameSave::AddSaveObject(this);
  GameSave::AddReload(this);
  LoadSaved();
}

// Undoes what Awake registered and drops the per-frame cross-fade callback. The instance is
// cleared only if it is still this object, so a manager that woke later keeps its place.
void MusicManager::OnDestroy() {
  if (PlaylistController* pc = Controller()) {
    pc->SongEnded.Remove({this, &MusicManager::OnSongChanged});
    pc->SongChanged.Remove({this, &MusicManager::OnSongChanged});
  }
  RemovePostCrossfadeUpdate();
  GameSave::RemoveSaveObject(this);
  GameSave::RemoveReload(this);
  if (Instance().Get() == this) Instance().Reset();
}

// The index goes back to 0 before loading, so that a save without a value for it does not leave
// the one from the session before.
void MusicManager::LoadSaved() {
  currentDefaultWalkingConfig = 0;
  GameSave::Load(guidBytes(), *this, guidBase64());
}

void MusicManager::Reload() { LoadSaved(); }

// --- Static entry points ---

void MusicManager::InitSonavix() {
  MusicManager* m = instance();
  // Runs once per manager. A second run would read the zero set below as the default cross-fade.
  if (m == nullptr || m->initialized) return;
  m->initialized = true;
  // Has to be read before the next line sets it to zero.
  m->defaultCrossfade = PlaylistController::CrossFadeTime();
  PlaylistController::SetCrossFadeTime(0.0f);
  PlaylistController::SetGaplessPlaylists(true);
}

// Starts action mode for the first combatant only; one already in the list is not added twice, so
// a single removal is enough.
void MusicManager::AddCombatant(engine::Object* combatant) {
  MusicManager* m = instance();
  if (m == nullptr || combatant == nullptr) return;
  const engine::Ref<engine::Object> ref(combatant);
  if (std::find(m->combatants.begin(), m->combatants.end(), ref) != m->combatants.end()) return;
  m->combatants.push_back(ref);
  if (!m->IsInCombat) {
    m->IsInCombat = true;
    m->EnableActionMode();
  }
}

void MusicManager::RemoveCombatant(engine::Object* combatant) {
  MusicManager* m = instance();
  if (m == nullptr || combatant == nullptr) return;
  const engine::Ref<engine::Object> ref(combatant);
  auto it = std::find(m->combatants.begin(), m->combatants.end(), ref);
  // The last entry fills the gap, so the order is not kept: removing A from [A, B, C] leaves [C,
  // B].
  if (it != m->combatants.end()) {
    *it = m->combatants.back();
    m->combatants.pop_back();
  }
  // Checked even when the combatant was not in the list, so with an empty list this also ends a
  // combat begun by EnterCombat.
  if (m->combatants.empty() && m->IsInCombat) {
    m->IsInCombat = false;
    m->DisableActionMode();
  }
}

void MusicManager::SetHunting(bool hunting) {
  MusicManager* m = instance();
  if (m == nullptr || m->IsHunting == hunting) return;
  // The flag changes before the mode call, because EnableActionMode and DisableActionMode ask
  // ShouldUseActionPlaylist again.
  m->IsHunting = hunting;
  if (hunting) {
    m->EnableActionMode();
  } else {
    m->DisableActionMode();
  }
}

void MusicManager::SetMinigame(bool minigame) {
  MusicManager* m = instance();
  if (m == nullptr || m->IsMinigame == minigame) return;
  m->IsMinigame = minigame;
  if (minigame) {
    m->EnableActionMode();
  } else {
    m->DisableActionMode();
  }
}

// With incrementOnly the search begins after the current index, so progress never moves back: with
// [A, B, C] at index 2, asking for A leaves 2, while without the flag it gives 0. A configuration
// listed more than once takes its last match, and one that is not found changes nothing.
void MusicManager::SetDefaultWalkingConfig(MusicConfig* config, bool incrementOnly) {
  MusicManager* m = instance();
  if (m == nullptr) return;
  if (config == nullptr) {
    engine::Debug::LogError("MusicManager: no walking configuration given: the walking index stays", m);
    return;
  }
  const int count = static_cast<int>(m->defaultWalkingConfigs.size());
  for (int i = incrementOnly ? m->currentDefaultWalkingConfig + 1 : 0; i < count; ++i) {
    if (m->defaultWalkingConfigs[static_cast<size_t>(i)].Get() == config) m->currentDefaultWalkingConfig = i;
  }
}

MusicConfig* MusicManager::GetCurrentWalkingConfig() {
  MusicManager* m = instance();
  if (m == nullptr || m->defaultWalkingConfigs.empty()) return nullptr;
  const int index = m->currentDefaultWalkingConfig;
  // A saved index may not fit the authored list: 5 with three configurations falls back to the
  // first.
  if (index < 0 || index >= static_cast<int>(m->defaultWalkingConfigs.size())) {
    return m->defaultWalkingConfigs.front().Get();
  }
  return m->defaultWalkingConfigs[static_cast<size_t>(index)].Get();
}

void MusicManager::Stop() {
  if (MusicManager* m = instance()) m->StopMusic();
}

void MusicManager::FadeToZero() {
  if (MusicManager* m = instance()) m->FadeMusicToZero();
}

void MusicManager::RestartConfig() {
  MusicManager* m = instance();
  if (m == nullptr || m->currentConfig.Get() == nullptr) return;
  // Taken before StopMusic, which clears currentConfig. That clearing is also what lets
  // ChangeConfig start the same configuration again instead of returning early.
  MusicConfig* config = m->currentConfig.Get();
  m->StopMusic();
  m->ChangeConfig(config, ConfigChangeType::IMMEDIATE, false);
}

void MusicManager::Pause() {
  MusicManager* m = instance();
  if (m == nullptr) return;
  if (PlaylistController* pc = m->Controller()) pc->PausePlaylist();
}

void MusicManager::Unpause() {
  MusicManager* m = instance();
  if (m == nullptr) return;
  if (PlaylistController* pc = m->Controller()) pc->UnpausePlaylist();
}

// Gives the action playlist only when action mode is wanted and the configuration names one;
// otherwise the main playlist, or an empty name without a configuration.
std::string MusicManager::CurrentMainPlaylist() const {
  const MusicConfig* config = currentConfig.Get();
  if (config == nullptr) return {};
  if (ShouldUseActionPlaylist() && !config->actionPlaylist.empty()) return config->actionPlaylist;
  return config->mainPlaylist;
}

// --- Cross-fade handling ---

void MusicManager::SetCrossfadeToDefault(bool clearReset) {
  // Before InitSonavix the default has not been measured, so the controller's own settings are
  // left alone.
  if (!initialized) return;
  PlaylistController::SetCrossFadeTime(defaultCrossfade);
  PlaylistController::SetGaplessPlaylists(false);
  // A reset still pending from an earlier change would cut the new cross-fade to zero halfway.
  // Removing it also lets PrepareCrossfadeReset start a fresh timer.
  if (clearReset && preparingCrossfadeReset) {
    preparingCrossfadeReset = false;
    TimerManager::RemoveTimer(TimerManager::Callback(this, &MusicManager::OnCrossfadeResetTimer));
  }
}

// Schedules the return to the resting state, with at most one timer pending. It waits for the
// longer of the current and default cross-fades plus a margin: with both at 2 s, it fires after
// 2.1 s.
void MusicManager::PrepareCrossfadeReset() {
  if (!initialized || PlaylistController::CrossFadeTime() <= 0.0f || preparingCrossfadeReset) return;
  const float wait = std::max(PlaylistController::CrossFadeTime(), defaultCrossfade) + kCrossfadeResetMargin;
  TimerManager::AddTimer(wait, TimerManager::Callback(this, &MusicManager::OnCrossfadeResetTimer), this);
  preparingCrossfadeReset = true;
}

void MusicManager::OnCrossfadeResetTimer() {
  if (!preparingCrossfadeReset) return;
  RestoreRestingCrossfade();
  preparingCrossfadeReset = false;
}

void MusicManager::RestoreRestingCrossfade() {
  PlaylistController::SetCrossFadeTime(0.0f);
  PlaylistController::SetGaplessPlaylists(true);
}

// Runs each frame while a playlist waits for a cross-fade to end. Once it has ended, the playlist
// is applied, the callback unregisters itself and the cross-fade returns to rest. If the waiting
// name was cleared meanwhile, the callback just unregisters.
void MusicManager::PostCrossfadeUpdate() {
  PlaylistController* pc = Controller();
  if (changePlaylistAfterCrossfade.has_value() && pc != nullptr) {
    if (pc->IsCrossfading()) return;
    pc->ChangePlaylist(*changePlaylistAfterCrossfade, false);
    changePlaylistAfterCrossfade.reset();
    RemovePostCrossfadeUpdate();
    RestoreRestingCrossfade();
    return;
  }
  RemovePostCrossfadeUpdate();
}

void MusicManager::RemovePostCrossfadeUpdate() {
  if (!postCrossfadeUpdateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(postCrossfadeUpdateHandle);
  postCrossfadeUpdateHandle.Invalidate();
}

void MusicManager::ChangePlaylistLoop(const std::string& playlist) { ChangePlaylist(playlist, true); }

void MusicManager::ChangePlaylistNoLoop(const std::string& playlist) { ChangePlaylist(playlist, false); }

// Queues a playlist behind the playing song, with shuffle and looping either both on or both off.
// Its callers rely on the current song not being cut.
void MusicManager::ChangePlaylist(const std::string& playlist, bool loop) {
  PlaylistController* pc = Controller();
  if (pc == nullptr) return;
  SetCrossfadeToDefault(true);
  pc->SetShuffle(loop);
  pc->SetLoopPlaylist(loop);
  pc->SetAutoAdvance(true);
  // The controller is still blending two songs, so the change is kept for PostCrossfadeUpdate. A
  // further call in that time replaces the name and reuses the registered callback, so the last
  // request wins.
  if (pc->IsCrossfading()) {
    changePlaylistAfterCrossfade = playlist;
    if (!postCrossfadeUpdateHandle.IsValid()) {
      if (Updater* updater = Updater::instance()) {
        // The callback can outlive the manager, so it holds a Ref and checks it on each run rather
        // than capturing this.
        const engine::Ref<MusicManager> self(this);
        postCrossfadeUpdateHandle = updater->AddUpdate([self] {
          if (MusicManager* m = self.Get()) m->PostCrossfadeUpdate();
        });
      }
    }
    return;
  }
  // An older deferred name would otherwise replace this playlist later.
  changePlaylistAfterCrossfade.reset();
  pc->ChangePlaylist(playlist, false);
  PrepareCrossfadeReset();
}

// --- Configuration changes ---

void MusicManager::ChangeConfig(MusicConfig* newConfig, ConfigChangeType changeType, bool skipIntro) {
  // Fading and stopping are handled before the timer check below, so they also work during a timed
  // wait.
  if (changeType == ConfigChangeType::FADETOZERO) {
    FadeMusicToZero();
    return;
  }
  if (changeType == ConfigChangeType::JUSTSTOP) {
    StopMusic();
    return;
  }
  // A timed wait already has its outcome in nextConfig, and OnTimerTransition carries it out;
  // other changes are ignored until then.
  if (configTransitionState == ConfigTransitionState::WAITING_FOR_TIMER) return;
  if (newConfig == nullptr) {
    engine::Debug::LogError(
        fmt::format("MusicManager: a change of type {} to no configuration is ignored", static_cast<int>(changeType)),
        this);
    return;
  }
  PlaylistController* pc = Controller();
  if (pc == nullptr) {
    engine::Debug::LogError(kNoManagerController, this);
    return;
  }
  // Brings the volume back after an earlier fade to zero.
  pc->SetPlaylistVolume(fullVolume);

  // Asking for the current configuration calls off a change under way: an outtro or intro may
  // already be queued, so the main playlist is queued in its place.
  if (newConfig == currentConfig.Get()) {
    if (configTransitionState != ConfigTransitionState::NONE) ChangePlaylistLoop(newConfig->mainPlaylist);
    nextConfig.Reset();
    configTransitionState = ConfigTransitionState::NONE;
    return;
  }
  // Without current music there is nothing to finish or wait for.
  if (currentConfig.Get() == nullptr) changeType = ConfigChangeType::IMMEDIATE;
  const bool switchesAtOnce = changeType == ConfigChangeType::IMMEDIATE || changeType == ConfigChangeType::DOWNBEAT ||
                              changeType == ConfigChangeType::BEAT;
  // A repeated request for the configuration already awaited is ignored, but one that switches at
  // once goes through and cuts the wait short.
  if (newConfig == nextConfig.Get() && !switchesAtOnce) return;
  skippingIntro = skipIntro;

  if (switchesAtOnce) {
    // Set before SetupNewConfig, which reads its playlists from currentConfig.
    currentConfig = newConfig;
    configChangeType = ConfigChangeType::NONE;
    SetupNewConfig(changeType);
    configTransitionState = ConfigTransitionState::NONE;
    nextConfig.Reset();
    return;
  }
  if (changeType == ConfigChangeType::FINISHCURRENTPLAYLIST_PROBABLY_DOESNT_WORK_CORRECTLY) {
    nextConfig = newConfig;
    // The outtro is already on its way and leads to whatever nextConfig holds at its end, so
    // replacing nextConfig is enough.
    if (configTransitionState == ConfigTransitionState::WAITING_FOR_OUTTRO) return;
    if (configTransitionState == ConfigTransitionState::WAITING_FOR_INTRO) {
      // The music is already between configurations: the new one becomes current at once
      // and its own outtro, not its intro, is queued behind the song that plays (the state
      // stays). This is how the change has always behaved, and the type's name warns of it.
      currentConfig = newConfig;
      ChangePlaylistNoLoop(newConfig->outtroPlaylist);
      return;
    }
    FinishCurrentPlaylist();
  }
  // NONE, STOPANDWAIT and SOFTSTOPANDWAIT change nothing more here.
}

// Starts currentConfig at the moment the change type asks for. The intro is left out when the
// caller skips it, when there is none, or when an action playlist is to play, since action music
// should not wait for it.
void MusicManager::SetupNewConfig(ConfigChangeType changeType) {
  PlaylistController* pc = Controller();
  MusicConfig* config = currentConfig.Get();
  if (pc == nullptr || config == nullptr) return;
  SetCrossfadeToDefault(false);
  pc->SetAutoAdvance(true);
  const PlaylistStart when = StartFor(changeType);
  if (!skippingIntro && !config->introPlaylist.empty() &&
      (!ShouldUseActionPlaylist() || config->actionPlaylist.empty())) {
    pc->StartPlaylist(config->introPlaylist, when);
    // Queued behind the intro just started; if that start is cross-fading, ChangePlaylist holds
    // the name until the fade is over.
    ChangePlaylistLoop(CurrentMainPlaylist());
    return;
  }
  // The skip applies to one start only.
  skippingIntro = false;
  pc->SetShuffle(true);
  pc->SetLoopPlaylist(true);
  pc->StartPlaylist(CurrentMainPlaylist(), when);
  PrepareCrossfadeReset();
}

// Queues the current outtro and leaves the rest to OnSongChanged; without an outtro the next
// configuration follows directly.
void MusicManager::FinishCurrentPlaylist() {
  PlaylistController* pc = Controller();
  MusicConfig* config = currentConfig.Get();
  if (config == nullptr || config->outtroPlaylist.empty()) {
    StartNextPlaylist();
    return;
  }
  if (pc != nullptr) pc->ChangePlaylist(config->outtroPlaylist, false);
  // A deferred playlist would otherwise displace the outtro once the cross-fade ends.
  changePlaylistAfterCrossfade.reset();
  configTransitionState = ConfigTransitionState::WAITING_FOR_OUTTRO;
}

MusicConfig* MusicManager::RequireNextConfig(const char* step) const {
  MusicConfig* next = nextConfig.Get();
  if (next == nullptr) {
    engine::Debug::LogError(
        fmt::format("MusicManager: {} needs a next configuration and there is none: the music stays as it is", step),
        this);
  }
  return next;
}

// Queues the next configuration's intro, or its main playlist when there is no intro or it is
// skipped. nextConfig stays set until a later song event makes it current.
void MusicManager::StartNextPlaylist() {
  MusicConfig* next = RequireNextConfig("starting the next playlist");
  if (next == nullptr) return;
  // Action mode takes the same route as an immediate change: straight to the action playlist,
  // without the intro or a waiting state.
  if (ShouldUseActionPlaylist() && !next->actionPlaylist.empty()) {
    currentConfig = next;
    configChangeType = ConfigChangeType::NONE;
    SetupNewConfig(ConfigChangeType::IMMEDIATE);
    configTransitionState = ConfigTransitionState::NONE;
    nextConfig.Reset();
    return;
  }
  if (skippingIntro || next->introPlaylist.empty()) {
    skippingIntro = false;
    ChangePlaylistLoop(next->mainPlaylist);
    configTransitionState = ConfigTransitionState::WAITING_FOR_MAIN;
    return;
  }
  ChangePlaylistNoLoop(next->introPlaylist);
  configTransitionState = ConfigTransitionState::WAITING_FOR_INTRO;
}

// Advances a waiting change by one step per song event. With an outtro and an intro, the first
// event queues the intro, and the next one queues the main playlist and makes the new
// configuration current. Without an intro, the main playlist is queued first and the next event
// only completes the change.
void MusicManager::OnSongChanged(const std::string& /*songName*/) {
  if (currentConfig.Get() == nullptr) return;
  PrepareCrossfadeReset();
  switch (configTransitionState) {
    case ConfigTransitionState::WAITING_FOR_OUTTRO: StartNextPlaylist(); break;
    case ConfigTransitionState::WAITING_FOR_INTRO:
    case ConfigTransitionState::WAITING_FOR_MAIN: {
      MusicConfig* next = RequireNextConfig("the end of the intro or outtro");
      if (next == nullptr) return;
      // In WAITING_FOR_MAIN the main playlist was already queued by StartNextPlaylist.
      if (configTransitionState == ConfigTransitionState::WAITING_FOR_INTRO) ChangePlaylistLoop(next->mainPlaylist);
      currentConfig = next;
      nextConfig.Reset();
      configTransitionState = ConfigTransitionState::NONE;
      break;
    }
    default: break;
  }
}

// --- Stops and waits ---

void MusicManager::ChangeConfigStopAndWait(MusicConfig* newConfig, float stopAndWaitTime, bool skipIntro) {
  // The first timed wait wins; a later one does not restart the timer or replace its
  // configuration.
  if (configTransitionState == ConfigTransitionState::WAITING_FOR_TIMER) return;
  skippingIntro = skipIntro;
  if (PlaylistController* pc = Controller()) pc->StopPlaylist();
  changePlaylistAfterCrossfade.reset();
  // May be null: the timer then ends in StopMusic rather than in a new start.
  nextConfig = newConfig;
  configTransitionState = ConfigTransitionState::WAITING_FOR_TIMER;
  TimerManager::AddTimer(stopAndWaitTime, TimerManager::Callback(this, &MusicManager::OnTimerTransition), this);
}

void MusicManager::ChangeConfigSoftStopAndWait(MusicConfig* newConfig, float stopAndWaitTime, bool skipIntro) {
  if (configTransitionState == ConfigTransitionState::WAITING_FOR_TIMER) return;
  skippingIntro = skipIntro;
  if (PlaylistController* pc = Controller()) pc->StopPlaylistAfterCurrentSong();
  changePlaylistAfterCrossfade.reset();
  // The wait counts from this call, not from the end of the song: with 3 s, the new configuration
  // starts 3 s from now even if the song is still playing. With zero or less, the music just ends
  // after its song and nothing follows.
  if (stopAndWaitTime > 0.0f) {
    nextConfig = newConfig;
    configTransitionState = ConfigTransitionState::WAITING_FOR_TIMER;
    TimerManager::AddTimer(stopAndWaitTime, TimerManager::Callback(this, &MusicManager::OnTimerTransition), this);
    return;
  }
  nextConfig.Reset();
  configTransitionState = ConfigTransitionState::NONE;
}

void MusicManager::OnTimerTransition() {
  MusicConfig* next = nextConfig.Get();
  if (next == nullptr) {
    StopMusic();
    return;
  }
  // Both must be cleared first: ChangeConfig refuses changes while the state is WAITING_FOR_TIMER,
  // and returns early for the configuration that is already current. Cleared, the same music can
  // start again after its pause.
  configTransitionState = ConfigTransitionState::NONE;
  currentConfig.Reset();
  ChangeConfig(next, ConfigChangeType::IMMEDIATE, skippingIntro);
}

void MusicManager::StopMusic() {
  // Otherwise the timer would still fire and act on music started after this stop.
  if (configTransitionState == ConfigTransitionState::WAITING_FOR_TIMER) {
    TimerManager::RemoveTimer(TimerManager::Callback(this, &MusicManager::OnTimerTransition));
  }
  changePlaylistAfterCrossfade.reset();
  if (PlaylistController* pc = Controller()) pc->StopPlaylist();
  nextConfig.Reset();
  currentConfig.Reset();
  configTransitionState = ConfigTransitionState::NONE;
}

void MusicManager::FadeMusicToZero() {
  // Removes a timer from an earlier wait, which would fire before or after the fade's own.
  if (configTransitionState == ConfigTransitionState::WAITING_FOR_TIMER) {
    TimerManager::RemoveTimer(TimerManager::Callback(this, &MusicManager::OnTimerTransition));
  }
  TimerManager::AddTimer(kFadeToZeroTimer, TimerManager::Callback(this, &MusicManager::OnTimerTransition), this);
  changePlaylistAfterCrossfade.reset();
  if (PlaylistController* pc = Controller()) pc->FadeToVolume(0.0f, kFadeToZeroSeconds);
  // With no next configuration, OnTimerTransition ends in StopMusic. Until then the waiting state
  // keeps ChangeConfig from starting music into the fade.
  nextConfig.Reset();
  currentConfig.Reset();
  configTransitionState = ConfigTransitionState::WAITING_FOR_TIMER;
}

void MusicManager::PauseMusicTimer(float duration) {
  // Written as a negation so that NaN is turned away along with zero and negative durations.
  if (!(duration > 0.0f)) return;
  if (PlaylistController* pc = Controller()) pc->PausePlaylist();
  const TimerManager::Callback resume(this, &MusicManager::OnPauseTimerDone);
  // A new pause replaces the running one: 5 s, followed after 3 s by another 4 s, resumes at 7 s
  // and not at 5 s.
  if (playlistPausedOnTimer) TimerManager::RemoveTimer(resume);
  playlistPausedOnTimer = true;
  TimerManager::AddTimer(duration, resume, this);
}

void MusicManager::OnPauseTimerDone() {
  if (PlaylistController* pc = Controller()) pc->UnpausePlaylist();
  playlistPausedOnTimer = false;
}

// --- Action mode ---

void MusicManager::EnterCombat() {
  IsInCombat = true;
  EnableActionMode();
}

// Ends combat by the flag alone, leaving the combatant list as it is. The action playlist stays if
// ShouldUseActionPlaylist still holds for another reason.
void MusicManager::LeaveCombat() {
  IsInCombat = false;
  DisableActionMode();
}

void MusicManager::EnableActionMode() {
  MusicConfig* config = currentConfig.Get();
  if (config == nullptr || !ShouldUseActionPlaylist()) return;
  if (configTransitionState == ConfigTransitionState::WAITING_FOR_INTRO ||
      configTransitionState == ConfigTransitionState::WAITING_FOR_MAIN) {
    // The next configuration starts at once, on its action playlist when it has one.
    ChangeConfig(nextConfig.Get(), ConfigChangeType::IMMEDIATE, false);
    return;
  }
  // During an outtro or a timed wait nothing is swapped here: StartNextPlaylist and SetupNewConfig
  // pick the action playlist themselves when their turn comes.
  if (configTransitionState != ConfigTransitionState::NONE || config->actionPlaylist.empty()) return;
  TakeOverSongIndex(CurrentMainPlaylist(), true);
}

void MusicManager::DisableActionMode() {
  MusicConfig* config = currentConfig.Get();
  // Another reason for action mode may remain, and without an action playlist the main one was
  // never replaced.
  if (ShouldUseActionPlaylist() || config == nullptr || config->actionPlaylist.empty() ||
      configTransitionState != ConfigTransitionState::NONE) {
    return;
  }
  TakeOverSongIndex(CurrentMainPlaylist(), false);
}

// Swaps playlists while keeping the place in the music, relying on main and action songs sharing
// indices. Index 2 stays 2 in a list of four songs but becomes 0 in a list of two; -1 also becomes
// 0, and an empty list triggers nothing.
void MusicManager::TakeOverSongIndex(const std::string& playlist, bool forgetRemembered) {
  PlaylistController* pc = Controller();
  if (pc == nullptr) return;
  SetCrossfadeToDefault(true);
  // Read before the change, while it still refers to the old playlist.
  const int index = pc->CurrentSongIndex();
  // Entering action mode drops a deferred playlist, which would otherwise replace the action
  // playlist after the cross-fade.
  if (forgetRemembered) changePlaylistAfterCrossfade.reset();
  if (!pc->ChangePlaylist(playlist, false)) return;
  // Clips are synchronised for this one trigger only, so the new song goes on from the old one's
  // position; later songs start from the beginning again.
  pc->SetSongTransition(SongTransition::SynchronizeClips);
  const auto* list = pc->CurrentPlaylist();
  const int count = list != nullptr ? static_cast<int>(list->songs.size()) : 0;
  if (count > 0) pc->TriggerPlaylistClip(index >= 0 && index < count ? index : 0);
  pc->SetSongTransition(SongTransition::NewClipFromBeginning);
}

// --- Test methods ---

void MusicManager::TestMusic() {
  PlaylistController* pc = Controller();
  if (pc == nullptr) return;
  pc->StartPlaylist("mzk_flyingHome_intro");
  TimerManager::AddTimer(5.0f, TimerManager::Callback(this, &MusicManager::TestStep2), this);
}

// Shared by TestMusic, which comes here after 5 s, and TestMusic2, which calls it right after
// starting the intro.
void MusicManager::TestStep2() {
  PlaylistController* pc = Controller();
  if (pc == nullptr) return;
  pc->SetLoopPlaylist(true);
  pc->SetShuffle(true);
  pc->ChangePlaylist("mzk_flyingHome");
}

// Works in two passes: the first call sets the flag and has the updater call again, and the second
// clears the flag and plays.
void MusicManager::TestMusic2() {
  if (!delayedTestCall) {
    delayedTestCall = true;
    const engine::Ref<MusicManager> self(this);
    if (Updater* updater = Updater::instance())
      updater->AddSingleUpdate([self] {
        if (MusicManager* m = self.Get()) m->TestMusic2();
      });
    return;
  }
  delayedTestCall = false;
  if (PlaylistController* pc = Controller()) pc->StartPlaylist("mzk_flyingHome_intro");
  TestStep2();
}

// Deferred in the same two passes, then hands over to TestMusic and its timer.
void MusicManager::TestIntro() {
  if (!delayedTestCall) {
    delayedTestCall = true;
    const engine::Ref<MusicManager> self(this);
    if (Updater* updater = Updater::instance())
      updater->AddSingleUpdate([self] {
        if (MusicManager* m = self.Get()) m->TestIntro();
      });
    return;
  }
  delayedTestCall = false;
  TestMusic();
}

// Also deferred by two passes; it starts its playlist on the controller directly, leaving the
// current configuration and transition state untouched.
void MusicManager::TestCountdown() {
  if (!delayedTestCall) {
    delayedTestCall = true;
    const engine::Ref<MusicManager> self(this);
    if (Updater* updater = Updater::instance())
      updater->AddSingleUpdate([self] {
        if (MusicManager* m = self.Get()) m->TestCountdown();
      });
    return;
  }
  delayedTestCall = false;
  if (PlaylistController* pc = Controller()) pc->StartPlaylist("mzk_countdown_loop");
}

}  // namespace game
