/*
 * Two components poll in Update until scene loading and queued activation are over, then disable
 * themselves. One starts its polling from the player's spawn and sets a shared flag; the other
 * waits a number of frames and switches on an object.
 */
#include "game/core/scenes/load_watchers.h"

#include "engine/object/world.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/timers/timer_manager.h"
#include "game/player/player_state/player_spawning.h"

namespace game {

namespace {
const int resetHook = engine::World::AddResetHook([] { PostInitialSpawnEvents::PostSpawnComplete = false; });
}  // namespace

bool AllLoadsSettled() {
  DkSceneManager* manager = DkSceneManager::instance();
  // A missing manager counts as not settled, so the waiting goes on until one exists.
  return manager != nullptr && !manager->IsTryingToLoadAnything() && !GameObjectAwakeManager::HasObjects();
}

void PostInitialSpawnEvents::Awake() {
  // Keeps Update from running until EnableCheck, 0.2 seconds after a spawn.
  SetEnabled(false);
  if (PlayerSpawning::SpawnSucceeded()) {
    PostSpawn();
  } else {
    PlayerSpawning::OnDidRespawn.Add({this, &PostInitialSpawnEvents::PostSpawn});
    // Remembered so that OnDestroy removes the callback just when it was added here.
    subscribed_ = true;
  }
}

void PostInitialSpawnEvents::OnDestroy() {
  if (subscribed_) PlayerSpawning::OnDidRespawn.Remove({this, &PostInitialSpawnEvents::PostSpawn});
  subscribed_ = false;
}

void PostInitialSpawnEvents::PostSpawn() {
  TimerManager::AddTimer(0.2f, TimerManager::Callback(this, &PostInitialSpawnEvents::EnableCheck), this);
  OnInitialSpawn.Invoke();
}

void PostInitialSpawnEvents::Update() {
  if (!AllLoadsSettled()) return;
  SetEnabled(false);
  PostSpawnComplete = true;
}

void ActivateOnAllLoadsComplete::Update() {
  // With the default of 10, ten updates count down and the eleventh is the first to look at the
  // loads.
  if (frameCount > 0) {
    --frameCount;
    return;
  }
  if (DkSceneManager::TryingToLoadAnything() || GameObjectAwakeManager::HasObjects()) return;
  // An unset target is skipped, yet the component still switches itself off.
  if (activateOnLoadsComplete) activateOnLoadsComplete->SetActive(true);
  SetEnabled(false);
}

}  // namespace game
