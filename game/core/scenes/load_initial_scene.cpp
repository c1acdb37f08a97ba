/*
 * Picks what to load at the start of play: a saved set if the scene manager has one, otherwise the
 * starting scene. Both public loads go through LoadScene and differ in whether the starting scene
 * is requested asynchronously. Start also arms a one-second timer that loads by itself when the
 * open scenes show that nothing else has done so. Without a scene manager nothing is loaded.
 */
#include "game/core/scenes/load_initial_scene.h"

#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/timers/timer_manager.h"

namespace game {

namespace {
engine::Ref<LoadInitialScene>& Instance() {
  static engine::Ref<LoadInitialScene> instance;
  return instance;
}
}  // namespace

void LoadInitialScene::Describe(engine::TypeBuilder<LoadInitialScene>& t) {
  t.Field("startingScene", &LoadInitialScene::startingScene);
  t.Field("defaultSceneOverride", &LoadInitialScene::defaultSceneOverride);
  t.Field("additionalScenes", &LoadInitialScene::additionalScenes);
}

LoadInitialScene* LoadInitialScene::instance() { return Instance().Get(); }

void LoadInitialScene::Awake() { Instance() = this; }

void LoadInitialScene::OnDestroy() {
  // A later component may have taken over the instance in its Awake; destroying the older one must
  // not clear it.
  if (Instance().Get() == this) Instance().Reset();
}

void LoadInitialScene::Start() {
  TimerManager::AddTimer(1.0f, TimerManager::Callback(this, &LoadInitialScene::OnStartTimer), this);
}

void LoadInitialScene::OnStartTimer() {
  const int count = engine::SceneManager::sceneCount();
  // Two scenes still count as alone if one is the loaded scene of build index 0; with three, the
  // timer does nothing.
  const bool alone = count == 1 || (count == 2 && engine::SceneManager::GetSceneByBuildIndex(0)->isLoaded());
  if (!alone) return;
  ForceLoadScene(false);
  DkSceneManager* manager = DkSceneManager::instance();
  if (manager == nullptr) return;
  // These are requested even when ForceLoadScene restored a saved set instead of the starting
  // scene.
  for (const auto& s : additionalScenes) manager->LoadUniqueSceneAdditive(s.sceneName, false, true);
}

void LoadInitialScene::ForceLoadScene(bool showLoading) { LoadScene(showLoading, false); }
void LoadInitialScene::GentleLoadScene(bool showLoading) { LoadScene(showLoading, true); }

void LoadInitialScene::LoadScene(bool showLoading, bool async) {
  DkSceneManager* manager = DkSceneManager::instance();
  if (manager == nullptr) return;
  if (manager->LoadSavedSceneConfiguration()) return;
  // With an override the starting scene is loaded but not made active, since the desired active
  // scene is already named.
  const bool hasOverride = !defaultSceneOverride.sceneName.empty();
  if (hasOverride) manager->SetDesiredActiveScene(defaultSceneOverride.sceneName);
  if (async) {
    manager->LoadUniqueSceneAdditiveAsync(startingScene.sceneName, !hasOverride, true);
  } else {
    manager->LoadUniqueSceneAdditive(startingScene.sceneName, !hasOverride, true);
  }
  if (showLoading) manager->RequestLoadingScreenForCurrentLoads();
}

}  // namespace game
