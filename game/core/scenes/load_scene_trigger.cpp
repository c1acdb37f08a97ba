/*
 * Turns a collider entering a volume, or a wired call, into requests to the scene manager. Both
 * ways meet in Load, which gives up without a manager or while a required objective is incomplete.
 * The requests are handed over in a fixed order and the loads are asynchronous.
 */
#include "game/core/scenes/load_scene_trigger.h"

#include "engine/object/world.h"
#include "game/core/scenes/dk_scene_manager.h"
#include "game/story/objectives/objective_manager.h"

namespace game {

void LoadSceneTrigger::Describe(engine::TypeBuilder<LoadSceneTrigger>& t) {
  t.Field("loadScenes", &LoadSceneTrigger::loadScenes);
  t.Field("unloadScenes", &LoadSceneTrigger::unloadScenes);
  t.Field("desiredActiveScene", &LoadSceneTrigger::desiredActiveScene);
  t.Field("nonMainLoad", &LoadSceneTrigger::nonMainLoad);
}

void LoadSceneTrigger::OnTriggerEnter(engine::Collider*) {
  // DisableAll stops the volume alone; Load and Execute still work while it is set.
  if (!DisableAll) Load();
}

void LoadSceneTrigger::Load() {
  if (requireObjectiveComplete != nullptr && !ObjectiveManager::IsObjectiveComplete(requireObjectiveComplete)) return;
  DkSceneManager* manager = DkSceneManager::instance();
  if (manager == nullptr) return;
  if (!desiredActiveScene.sceneName.empty()) manager->SetDesiredActiveScene(desiredActiveScene.sceneName);
  for (const auto& s : unloadScenes) manager->UnloadScene(s.sceneName);
  // The loads do not ask to become active; that is left to the desired scene named above. With
  // nonMainLoad false the last argument is true and the scene counts as a main one.
  for (const auto& s : loadScenes) manager->LoadUniqueSceneAdditiveAsync(s.sceneName, false, !nonMainLoad);
}

}  // namespace game

namespace game {
namespace {
const int resetHook = engine::World::AddResetHook([] { LoadSceneTrigger::DisableAll = false; });
}  // namespace
}  // namespace game
