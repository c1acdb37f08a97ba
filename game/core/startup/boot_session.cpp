/*
 * Drives the game through a script and keeps a log of what happened. Begin hooks the engine's
 * scene notifications and loads the first scene; after that, Advance is called once a frame, first
 * collecting new events and then running script actions until one has to wait. An action is polled
 * by RunAction, which returns false while it waits, and started_ separates its opening step from
 * its later polls. The readiness checks read shared state of the scene manager, the menu and the
 * quit flow, so the script moves on only when those have settled.
 */
#include "game/core/startup/boot_session.h"

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_manager.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/quit_to_main_menu.h"
#include "game/core/startup/extra_startup.h"
#include "game/core/startup/pre_startup.h"
#include "game/player/player_state/player_spawning.h"
#include "game/ui/main_menu/main_menu.h"
#include "platform/input_timeline/input_timeline.h"
#include "platform/input_timeline/input_timeline_player.h"

namespace game {

namespace {
// The session whose scene notifications are being recorded.
BootSession* watching = nullptr;
void OnEngineSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
  // Only the first scene: the scene manager records every later load itself.
  if (watching != nullptr && scene->name() == PreStartup::kSceneName) watching->NoteScene("loaded ", scene->name());
}
void OnEngineSceneUnloaded(engine::Scene* scene) {
  if (watching != nullptr) watching->NoteScene("unloaded ", scene->name());
}
}  // namespace

BootSession::BootSession(std::vector<Action> script) : script_(std::move(script)) {}

BootSession::~BootSession() {
  // A session that did not install the callbacks leaves them alone, since they belong to the one
  // being watched.
  if (watching != this) return;
  engine::SceneManager::sceneLoaded().Remove(&OnEngineSceneLoaded);
  engine::SceneManager::sceneUnloaded().Remove(&OnEngineSceneUnloaded);
  watching = nullptr;
}

void BootSession::NoteScene(const char* what, const std::string& scene) { Note(what + scene); }

void BootSession::Note(const std::string& what) {
  events_.push_back(Event{what, engine::Time::frameCount(), engine::Time::realtimeSinceStartup()});
}

bool BootSession::Happened(const std::string& what) const { return IndexOf(what) >= 0; }

int BootSession::IndexOf(const std::string& what, int from) const {
  // A negative start counts as 0, and passing the last result plus one finds the next event of the
  // same name.
  for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < events_.size(); ++i) {
    if (events_[i].what == what) return static_cast<int>(i);
  }
  return -1;
}

bool BootSession::Settled() {
  DkSceneManager* manager = DkSceneManager::instance();
  return manager != nullptr && !manager->IsTryingToLoadAnything() && !GameObjectAwakeManager::HasObjects() &&
         !LoadingScreen::IsShowing();
}

// The quitting flag stays set while the game is in the menu, so here it must be true and in
// WorldReady false. The quit's update handle must also be gone, or the script could pick a slot
// while the quit is still at work.
bool BootSession::MenuReady() {
  return MainMenu::instance() != nullptr && !MainMenu::instance()->loading && QuitToMainMenu::quitting &&
         !QuitToMainMenu::instance().updateHandle.IsValid() && Settled();
}

bool BootSession::WorldReady() { return !QuitToMainMenu::quitting && MainMenu::instance() == nullptr && Settled(); }

void BootSession::Begin() {
  if (watching == nullptr) {
    watching = this;
    engine::SceneManager::sceneLoaded().Add(&OnEngineSceneLoaded);
    engine::SceneManager::sceneUnloaded().Add(&OnEngineSceneUnloaded);
  }
  if (!inputTimeline_.empty()) {
    using platform::input_timeline::InputTimeline;
    // A timeline that cannot be loaded does not stop the session; the first scene loads
    // regardless.
    if (auto timeline = InputTimeline::Load(inputTimeline_)) {
      platform::input_timeline::InputTimelinePlayer::instance().Load(std::move(*timeline));
    }
  }
  Note("first scene");
  engine::SceneManager::LoadScene(PreStartup::kSceneName, engine::LoadSceneMode::Single);
}

void BootSession::WatchScenes() {
  // The scene manager's record, from the moment it exists.
  const auto& history = DkSceneManager::history;
  for (; seenHistory_ < history.size(); ++seenHistory_) {
    const auto& e = history[seenHistory_];
    // The entry keeps the frame and time of the scene manager's record, not those of this call.
    // Unload notifications are logged as they fire, so the order in the list can differ from the
    // order of the times.
    events_.push_back(Event{e.what + " " + e.scene, e.frame, e.realTime});
  }
  if (!sawStartup_ && ExtraStartup::hasRun) {
    sawStartup_ = true;
    Note("services started");
  }
  if (!sawMenuMode_ && QuitToMainMenu::quitting) {
    sawMenuMode_ = true;
    Note("menu mode");
  }
  // Rearmed on leaving the menu, so that each later return to it is noted again.
  if (sawMenuMode_ && !QuitToMainMenu::quitting) sawMenuMode_ = false;
}

bool BootSession::Advance() {
  // Collected before the script runs, so an action's own notes come after what led to them.
  WatchScenes();
  if (frameStep) {
    try {
      frameStep();
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    }
  }
  while (!done_) {
    if (next_ >= script_.size()) {
      done_ = true;
      Note("done");
      break;
    }
    // Finished actions follow one another within the same frame; the first that must wait ends the
    // loop and is polled again next frame. Clearing started_ lets the next action begin with its
    // opening step.
    if (!RunAction(script_[next_])) break;
    ++next_;
    started_ = false;
  }
  return !done_;
}

void BootSession::RunPlayStep() {
  if (!playStep) return;
  try {
    playStep();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

bool BootSession::RunAction(const Action& action) {
  switch (action.kind) {
    case ActionKind::PickSlot: {
      if (!MenuReady()) return false;
      Note("menu ready");
      Note("pick " + action.slot);
      // Any other slot text, not just NORMAL, starts the normal game.
      if (action.slot == "EXPLORE") {
        MainMenu::instance()->OnStartExplorationMode();
      } else {
        MainMenu::instance()->OnStartNormalGame();
      }
      return true;
    }
    case ActionKind::Play: {
      if (!started_) {
        if (!WorldReady()) return false;
        Note("world ready");
        // The spawn is reported once per session; a second Play waits for the world again but
        // skips this.
        if (!spawned_) {
          // The end of the player's first spawn, as the spawning code will report it.
          spawned_ = true;
          // Set before the listeners are invoked, so one that asks already finds the spawn
          // succeeded.
          PlayerSpawning::SetSpawnSucceededForTests(true);
          PlayerSpawning::OnDidRespawn.Invoke();
          if (PreStartup* pre = PreStartup::instance()) pre->OnSpawn();
          Note("spawned");
        }
        started_ = true;
        // Starting at time 10 with 5 seconds, play ends in the first frame that reaches 15. Even 0
        // seconds gives two play steps, because the opening step returns false.
        playUntil_ = engine::Time::time() + action.seconds;
        if (!inputTimeline_.empty() && !inputStarted_) {
          inputStarted_ = true;
          platform::input_timeline::InputTimelinePlayer::instance().Start();
        }
        RunPlayStep();
        return false;
      }
      RunPlayStep();
      if (engine::Time::time() + 1e-6f < playUntil_) return false;
      Note("played");
      return true;
    }
    case ActionKind::Save: {
      if (!started_) {
        // While saving is not possible or SaveAll refuses, started_ stays false and the request is
        // repeated next frame.
        if (!GameSave::CanSave()) return false;
        if (!GameSave::SaveAll(true)) return false;
        Note("save " + GameSave::GetSaveSlot());
        started_ = true;
        return false;
      }
      if (GameSave::service().performingSave) return false;
      const std::string file = GameSave::GetSaveSlot() + ".sav";
      // A failed save is noted but does not stop the script, and the file is left out of
      // savesWritten.
      if (GameSave::service().lastSaveWriteFailed || !engine::File::Exists(engine::DataFolders::PersistentFile(file))) {
        Note("save failed " + file);
      } else {
        saves_.push_back(file);
        Note("saved " + file);
      }
      return true;
    }
    case ActionKind::QuitToMenu: {
      if (!started_) {
        Note("quit to menu");
        QuitToMainMenu::Quit();
        started_ = true;
        // Readiness is first tested on the next frame, which gives the quit time to begin.
        return false;
      }
      return MenuReady();
    }
  }
  return true;
}

std::string BootSession::waitingFor() const {
  if (done_) return "nothing";
  if (next_ >= script_.size()) return "the end";
  switch (script_[next_].kind) {
    case ActionKind::PickSlot: return "the main menu";
    case ActionKind::Play: return started_ ? "the end of play" : "the slot's world";
    case ActionKind::Save: return "the save";
    case ActionKind::QuitToMenu: return "the main menu after quitting";
  }
  return "";
}

}  // namespace game
