/*
 * Decides when a container's scenes are requested and keeps its chosen optional set apart from the
 * loaded one. Start either loads at once or waits for a scene-loaded event; LoadScenes then
 * restores the saved choice and hands the scene lists to DkSceneManager. Later changes take two
 * steps: the setters change and save the choice, and a refresh compares it with
 * loadedOptionalSceneIndex and swaps the sets.
 */
#include "game/core/scenes/scene_container.h"

#include "engine/scene/scene.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/dk_scene_manager.h"

namespace game {

void SceneContainer::Describe(engine::TypeBuilder<SceneContainer>& t) {
  t.Field("guid", &SceneContainer::containerGuid);
  t.Field("preloadScenes", &SceneContainer::preloadScenes);
  t.Field("childScenes", &SceneContainer::childScenes);
  t.Field("additionalScenes", &SceneContainer::additionalScenes);
  t.Field("optionalSets", &SceneContainer::optionalSets);
  t.Field("defaultOptionalSet", &SceneContainer::defaultOptionalSet);
  // Must keep the name in kOptionalSetField, under which the setters save the choice; otherwise it
  // would not be found again on load.
  t.Field("currentOptionalSet", &SceneContainer::currentOptionalSet, GameSave::SaveElement);
}

void SceneContainer::Start() {
  if (DkSceneManager::SceneInit(this)) {
    LoadScenes();
    return;
  }
  listening_ = true;
  engine::SceneManager::sceneLoaded().Add({this, &SceneContainer::OnSceneLoaded});
}

void SceneContainer::OnDestroy() {
  if (listening_) engine::SceneManager::sceneLoaded().Remove({this, &SceneContainer::OnSceneLoaded});
  listening_ = false;
}

// Takes a single event: it unsubscribes before it looks at the scene, and loads only when that
// scene has build index 0.
void SceneContainer::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
  engine::SceneManager::sceneLoaded().Remove({this, &SceneContainer::OnSceneLoaded});
  listening_ = false;
  if (scene->buildIndex() == 0) LoadScenes();
}

std::string SceneContainer::SceneName() const {
  engine::Scene* scene = gameObject()->scene();
  return scene != nullptr ? scene->name() : std::string();
}

void SceneContainer::LoadScenes() {
  DkSceneManager* manager = DkSceneManager::instance();
  if (manager == nullptr) return;
  if (!optionalSets.empty()) {
    // The default goes in first, so a saved choice read by the next line replaces it.
    currentOptionalSet = defaultOptionalSet;
    GameSave::Load(containerGuid.GUID(), *this, containerGuid.base64cache);
  }
  GlobalReference::ReferenceExtensions::Init(*this);
  const std::string own = SceneName();
  for (const auto& s : preloadScenes) manager->LoadUniqueSceneAdditiveAsync(s.sceneName, false, false);
  manager->LoadSceneChildren(childScenes, own, true);
  if (currentOptionalSet >= 0 && currentOptionalSet < static_cast<int>(optionalSets.size())) {
    loadedOptionalSceneIndex = currentOptionalSet;
    manager->LoadSceneChildren(optionalSets[static_cast<size_t>(currentOptionalSet)].childScenes, own, false);
  } else {
    // Records that no set is loaded, also for a choice past the end, such as 3 with two sets.
    loadedOptionalSceneIndex = -1;
  }
  for (const auto& s : additionalScenes) manager->LoadUniqueSceneAdditiveAsync(s.sceneName, false, true);
}

// Only records and saves the choice; RefreshOptionalScene loads it. An unchanged index returns
// early without a save.
void SceneContainer::SetOptionalScene(int sceneSetIndex) {
  if (sceneSetIndex == currentOptionalSet) return;
  currentOptionalSet = sceneSetIndex;
  containerGuid.base64cache =
      GameSave::SaveField(containerGuid.GUID(), containerGuid.base64cache, kOptionalSetField, currentOptionalSet);
}

void SceneContainer::SetOptionalSceneRemote(UnityGuidWrapper& guid, int index) {
  // A live container takes the change itself, so its field and cache stay current; otherwise the
  // caller's wrapper carries the updated cache.
  if (SceneContainer* live = GlobalReference::GlobalReferences::Get<SceneContainer>(guid.GUID())) {
    live->SetOptionalScene(index);
    return;
  }
  const int32_t value = index;
  guid.base64cache = GameSave::SaveField(guid.GUID(), guid.base64cache, kOptionalSetField, value);
}

void SceneContainer::RefreshOptionalSceneRemote(const UnityGuidWrapper& guid) {
  if (SceneContainer* live = GlobalReference::GlobalReferences::Get<SceneContainer>(guid.GUID()))
    live->RefreshOptionalScene();
}

// With set 0 loaded and 1 chosen, set 0 is unloaded and set 1 requested. A choice of -1 only
// unloads, and equal indices do nothing.
void SceneContainer::RefreshOptionalScene() {
  if (loadedOptionalSceneIndex == currentOptionalSet) return;
  DkSceneManager* manager = DkSceneManager::instance();
  if (manager == nullptr) return;
  const std::string own = SceneName();
  const int count = static_cast<int>(optionalSets.size());
  if (loadedOptionalSceneIndex != -1 && loadedOptionalSceneIndex < count) {
    manager->UnloadSceneChildren(optionalSets[static_cast<size_t>(loadedOptionalSceneIndex)].childScenes, own);
  }
  loadedOptionalSceneIndex = currentOptionalSet;
  if (loadedOptionalSceneIndex < 0 || loadedOptionalSceneIndex >= count) return;
  manager->LoadSceneChildren(optionalSets[static_cast<size_t>(loadedOptionalSceneIndex)].childScenes, own, false);
}

}  // namespace game
