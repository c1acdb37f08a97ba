/*
 * Queues a scene's roots for teardown with the awake manager and reports the end of that teardown
 * to the scene manager.
 */
#include "game/core/scenes/scene_unloader.h"

#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/core/scenes/game_object_awake_manager.h"

namespace game {

void SceneUnloader::Unload() {
  engine::Scene* scene = gameObject()->scene();
  myBuildIndex = scene != nullptr ? scene->buildIndex() : -1;
  // A repeated call refreshes the build index but queues nothing more.
  if (unloaded) return;
  GameObjectAwakeManager::instance().AddUnloadRoots(this);
  unloaded = true;
}

void SceneUnloader::FinishUnload() {
  if (DkSceneManager* manager = DkSceneManager::instance()) manager->FinishUnloadScene(this);
}

}  // namespace game
