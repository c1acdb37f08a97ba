/*
 * A load request enters its name in `loadingScenes` and, when asynchronous, queues an operation
 * that Update releases for activation. Both kinds of load end in OnSceneLoaded, which removes the
 * name, picks the active scene, starts the settle timer and carries out an unload that was asked
 * for meanwhile. UnloadScene takes children first, then either hands the scene to its unloader or
 * unloads it directly; FinishUnloadScene completes the first case. Update runs only while
 * operations are queued, since the component disables itself otherwise.
 */
#include "game/core/scenes/dk_scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/scene/scene.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/preallocations.h"
#include "game/core/scenes/scene_unloader.h"
#include "game/core/scenes/write_console.h"
#include "game/core/updater/expensive_operation_manager.h"

namespace game {

namespace {
engine::Ref<DkSceneManager>& Instance() {
  static engine::Ref<DkSceneManager> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] { DkSceneManager::ResetForTests(); });

bool IsLoaded(const std::string& name) { return engine::SceneManager::GetSceneByName(name)->isLoaded(); }
}  // namespace

void DkSceneManager::Describe(engine::TypeBuilder<DkSceneManager>& t) {
  t.Field("guid", &DkSceneManager::guid);
  // Only the main scenes and the desired active scene are saved; loads in flight, child lists and
  // the loading-screen flags are not.
  t.Field("mainLoadedScenes", &DkSceneManager::mainLoadedScenes, GameSave::SaveElement);
  t.Field("desiredActiveScene", &DkSceneManager::desiredActiveScene, GameSave::SaveElement);
}

DkSceneManager* DkSceneManager::instance() { return Instance().Get(); }

// Clears the static state, which outlives any one manager; the other members go with the object.
void DkSceneManager::ResetForTests() {
  Instance().Reset();
  loadingStartup = false;
  unloadedScenes.reset();
  OnUnloadScene.Clear();
  history.clear();
}

bool DkSceneManager::TryingToLoadAnything() {
  DkSceneManager* m = instance();
  return m != nullptr && m->IsTryingToLoadAnything();
}

void DkSceneManager::Record(const char* what, const std::string& scene) {
  history.push_back(LogEntry{what, scene, engine::Time::frameCount(), engine::Time::realtimeSinceStartup()});
}

void DkSceneManager::Awake() {
  // A second manager leaves before it registers anything. Its `isPrimary_` stays false, so its
  // OnDestroy does not touch the registrations or the loading screen of the first.
  if (instance() != nullptr && instance() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  isPrimary_ = true;
  engine::SceneManager::SetBackgroundLoadingPriority(engine::ThreadPriority::Low);
  Instance() = this;
  mainLoadedScenes.reserve(8);
  engine::SceneManager::sceneLoaded().Add({this, &DkSceneManager::OnSceneLoaded});
  // With no operation queued Update has nothing to do; LoadUniqueSceneAdditiveAsync enables it
  // again. OnSceneLoaded is reached through the engine's callback list, not through Update.
  SetEnabled(false);
  GameSave::AddClassType(StaticType());
  GameSave::AddSaveObject(this);
  GameSave::Load(guidBytes(), *this, guidBase64());
  GameSave::AddReload(this);
}

void DkSceneManager::OnDestroy() {
  if (!isPrimary_) return;
  engine::SceneManager::sceneLoaded().Remove({this, &DkSceneManager::OnSceneLoaded});
  GameSave::RemoveSaveObject(this);
  GameSave::RemoveReload(this);
  if (requestedLoadingScreen) LoadingScreen::HideLoadingScreen(this);
  if (instance() == this) Instance().Reset();
}

void DkSceneManager::Reload() {
  // Without saved data the lists are emptied, so that the scenes of the state before the reload do
  // not carry over.
  if (!GameSave::Load(guidBytes(), *this, guidBase64())) {
    mainLoadedScenes.clear();
    desiredActiveScene.clear();
  }
}

void DkSceneManager::LoadUniqueSceneAdditiveAsync(const std::string& sceneName, bool setActiveScene, bool isMainScene) {
  if (IsLoaded(sceneName)) {
    WriteConsole::Log(sceneName + " is already loaded");
    return;
  }
  if (loadingScenes.count(sceneName) > 0) {
    WriteConsole::Log(sceneName + " is already loading");
    return;
  }
  WriteConsole::Log("DkSceneManager: Starting aa load " + sceneName);
  if (isMainScene) mainLoadedScenes.push_back(sceneName);
  // The name is entered before the engine is asked, so that OnSceneLoaded finds the active-scene
  // flag whenever the load completes.
  loadingScenes[sceneName] = setActiveScene;
  engine::AsyncOperationPtr op = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
  if (!op) {
    // A refused load is over: leaving the name among the loads in flight would keep the
    // manager trying to load for ever. The main-scene list keeps it, so the saved set stays.
    loadingScenes.erase(sceneName);
    Record("refused", sceneName);
    // The refusal reaches the caller as an exception; LoadSavedSceneConfiguration catches it for
    // each name.
    throw std::runtime_error("Cannot load scene " + sceneName);
  }
  Record("load", sceneName);
  sceneLoadOps.push_back(op);
  // Holds the scene short of activation until Update lets it through.
  op->SetAllowSceneActivation(false);
  SetEnabled(true);
}

void DkSceneManager::LoadUniqueSceneAdditive(const std::string& sceneName, bool setActiveScene, bool isMainScene) {
  // Unlike the asynchronous version this one queues no operation, so Update's frame budget and
  // loading-screen wait do not apply to it.
  if (IsLoaded(sceneName) || loadingScenes.count(sceneName) > 0) return;
  if (isMainScene) mainLoadedScenes.push_back(sceneName);
  loadingScenes[sceneName] = setActiveScene;
  if (!engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive)) {
    // The engine has logged the refusal; the load is not in flight.
    loadingScenes.erase(sceneName);
    Record("refused", sceneName);
    engine::Debug::LogError("Cannot load scene " + sceneName);
    return;
  }
  Record("load", sceneName);
}

void DkSceneManager::Update() {
  if (!sceneLoadOps.empty()) {
    // Only the oldest operation is looked at; later ones stay held until it is done and removed,
    // which keeps activation in request order.
    engine::AsyncOperationPtr op = sceneLoadOps.front();
    if (op->isDone()) {
      sceneLoadOps.erase(sceneLoadOps.begin());
    } else if (op->progress() >= 0.9f && !GameObjectAwakeManager::HasObjects() &&
               ExpensiveOperationManager::TotalExpense() < 1.0f) {
      // Without a loading screen there is nothing to wait for: the load would otherwise hold
      // at 90 % for ever.
      if (loadingScreenIsDesired && LoadingScreen::instance() != nullptr && !LoadingScreen::screenOnLastFrame()) {
        // The screen is requested once, and the operation stays held over the following frames
        // until the screen was up on the last frame. This point needs progress of 0.9, no objects
        // waiting to wake and an expense below 1: a declared 5 holds the load back, 0.4 does not.
        if (!requestedLoadingScreen) {
          requestedLoadingScreen = true;
          LoadingScreen::ShowLoadingScreen(this);
        }
      } else if (!op->allowSceneActivation()) {
        WriteConsole::Log("DkSceneManager: Allowing scene activation");
        op->SetAllowSceneActivation(true);
      }
    }
  }
  if (sceneLoadOps.empty()) {
    // Done only when the queue is empty, so one loading screen spans all queued loads.
    ReleaseLoadingScreen();
    SetEnabled(false);
  }
}

void DkSceneManager::ReleaseLoadingScreen() {
  // Hide is called only to match this manager's own Show. The wish for a screen is dropped either
  // way, so it covers just the current batch of loads.
  if (requestedLoadingScreen) {
    requestedLoadingScreen = false;
    LoadingScreen::HideLoadingScreen(this);
  }
  loadingScreenIsDesired = false;
}

void DkSceneManager::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
  const std::string& name = scene->name();
  auto it = loadingScenes.find(name);
  // A scene loaded without this manager's request, such as the startup scene from SceneInit, has
  // no entry here and becomes active only if it is the desired one.
  const bool makeActive =
      (it != loadingScenes.end() && it->second) || (!desiredActiveScene.empty() && name == desiredActiveScene);
  if (makeActive) engine::SceneManager::SetActiveScene(scene);
  // Must come before the UnloadScene call below: with the name still in the map, that call would
  // take the scene for one in flight, mark it cancelled again and return.
  if (it != loadingScenes.end()) loadingScenes.erase(it);
  postLoadTimer.Set(kPostLoadSeconds);
  Record("loaded", name);
  if (cancelLoadScene.erase(name) > 0) {
    UnloadScene(name);
  } else {
    SetUnloadedFlag(scene->buildIndex(), false);
  }
}

void DkSceneManager::SetUnloadedFlag(int buildIndex, bool value) {
  // The bitset would throw for an index outside its 64 flags, so such an index is logged and
  // changes nothing.
  if (buildIndex < 0 || buildIndex >= kMaxScenes) {
    engine::Debug::LogError("DkSceneManager: build index " + std::to_string(buildIndex) + " is outside 0 to 63");
    return;
  }
  unloadedScenes.set(static_cast<size_t>(buildIndex), value);
}

void DkSceneManager::UnloadScene(std::string sceneName) {
  // Children go before their parent, depth first: if A lists B and B lists C, the order is C, B,
  // A.
  auto children = childSceneDict.find(sceneName);
  if (children != childSceneDict.end()) {
    // Child lists come from scene data and may lead back to a scene whose unload is under way:
    // that outer call finishes it, following the cycle again would never end.
    if (std::find(unloadChain_.begin(), unloadChain_.end(), sceneName) != unloadChain_.end()) {
      engine::Debug::LogError("DkSceneManager: scene " + sceneName + " is listed among its own children", this);
      return;
    }
    unloadChain_.push_back(sceneName);
    // The destructor takes the name off the chain at the end of this block, and also when a
    // child's unload throws.
    struct PopChain {
      std::vector<std::string>& chain;
      ~PopChain() { chain.pop_back(); }
    } pop{unloadChain_};
    // A copy: a child's own unload may touch the dictionary.
    const std::vector<std::string> list = children->second;
    for (const std::string& child : list) UnloadScene(child);
  }
  // The name leaves the main list before the early returns below, so a scene that is in flight or
  // not loaded is dropped from the saved set too. The loop in LoadMainMenu needs this to come to
  // an end.
  auto main = std::find(mainLoadedScenes.begin(), mainLoadedScenes.end(), sceneName);
  if (main != mainLoadedScenes.end()) mainLoadedScenes.erase(main);
  if (loadingScenes.count(sceneName) > 0) {
    // A scene in flight cannot be unloaded yet. The mark makes OnSceneLoaded call this method
    // again once the load completes; what counts is that the key is present, not its value.
    cancelLoadScene[sceneName] = true;
    return;
  }
  engine::Scene* scene = engine::SceneManager::GetSceneByName(sceneName);
  if (!scene->isLoaded()) return;
  WriteConsole::Log("DkSceneManager: Unloading scene " + sceneName);
  std::vector<engine::GameObject*>& roots = Preallocations::GameObjectList();
  scene->GetRootGameObjects(roots);
  // Listeners are told while the scene is still loaded and before its flag is set.
  OnUnloadScene.Invoke(scene->buildIndex());
  // Only the first root object is checked for an unloader.
  SceneUnloader* unloader = roots.empty() ? nullptr : roots.front()->GetComponent<SceneUnloader>();
  roots.clear();
  Record("unload", sceneName);
  // Set before the teardown starts, so that a pool asking IsUnloadingScene during it already gets
  // true.
  SetUnloadedFlag(scene->buildIndex(), true);
  if (unloader != nullptr) {
    // From here the unloader is in charge: the engine's unload and the settle timer are left to
    // FinishUnloadScene.
    unloader->Unload();
    return;
  }
  engine::SceneManager::UnloadSceneAsync(scene);
  postLoadTimer.Set(kPostUnloadSeconds);
}

void DkSceneManager::FinishUnloadScene(SceneUnloader* unloader) {
  if (unloader == nullptr) return;
  FinishUnloadSceneIndex(unloader->myBuildIndex);
}

void DkSceneManager::FinishUnloadSceneIndex(int buildIndex) {
  SetUnloadedFlag(buildIndex, true);
  engine::Scene* scene = engine::SceneManager::GetSceneByBuildIndex(buildIndex);
  // The scene may be gone by now; the flag and the settle time apply all the same.
  if (scene->isLoaded()) engine::SceneManager::UnloadSceneAsync(scene);
  postLoadTimer.Set(kPostUnloadSeconds);
}

bool DkSceneManager::IsUnloadingScene(int32_t index) {
  // The range is tested first, so an index such as -1 or 64 gives false instead of an exception
  // from the bitset.
  return index >= 0 && index < kMaxScenes && unloadedScenes.test(static_cast<size_t>(index));
}

bool DkSceneManager::IsTryingToLoadAnything() const {
  // Unloads count only through the timer. A single load that completes at 10 s of real time keeps
  // this true until 13 s.
  return !loadingScenes.empty() || postLoadTimer.SetAndNotFinished();
}

bool DkSceneManager::LoadSavedSceneConfiguration() {
  if (mainLoadedScenes.empty()) return false;
  // A name the engine refuses is reported and the rest of the set still loads, so that the
  // flows waiting behind the loading screen finish.
  const std::vector<std::string> names = mainLoadedScenes;
  for (const std::string& name : names) {
    try {
      // The names are already in `mainLoadedScenes`, so passing true for the main-scene flag would
      // list them twice. Which scene becomes active is left to `desiredActiveScene`.
      LoadUniqueSceneAdditiveAsync(name, false, false);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e, this);
    }
  }
  // True means that a saved set existed, even if the engine refused some of its names.
  return true;
}

void DkSceneManager::GameplaySceneLoad(const std::vector<SceneReference>& unloadScenes,
                                       const std::vector<SceneReference>& loadScenes, bool, bool, bool) {
  for (const auto& s : unloadScenes) UnloadScene(s.sceneName);
  for (const auto& s : loadScenes) LoadUniqueSceneAdditiveAsync(s.sceneName, false, true);
}

void DkSceneManager::LoadSceneChildren(const std::vector<SceneReference>& children, const std::string& parentScene,
                                       bool clearChildList) {
  std::vector<std::string>& list = childSceneDict[parentScene];
  if (clearChildList) list.clear();
  // All children are recorded before the first load starts, so the parent's list is complete even
  // if a refused load throws part way.
  for (const auto& c : children) list.push_back(c.sceneName);
  for (const auto& c : children) LoadUniqueSceneAdditiveAsync(c.sceneName, false, false);
}

void DkSceneManager::LoadSceneChild(const SceneReference& childScene, const std::string& parentScene) {
  childSceneDict[parentScene].push_back(childScene.sceneName);
  // Unlike the children of LoadSceneChildren, this one is also a main scene and therefore saved.
  LoadUniqueSceneAdditiveAsync(childScene.sceneName, false, true);
}

void DkSceneManager::UnloadSceneChildren(const std::vector<SceneReference>& children, const std::string& parentScene) {
  for (const auto& c : children) {
    auto it = childSceneDict.find(parentScene);
    if (it != childSceneDict.end()) {
      auto pos = std::find(it->second.begin(), it->second.end(), c.sceneName);
      // The link is removed before the unload, so a later unload of the parent does not ask for
      // this child again. A child that was not listed is still unloaded.
      if (pos != it->second.end()) it->second.erase(pos);
    }
    UnloadScene(c.sceneName);
  }
}

void DkSceneManager::LoadMainMenu() {
  // The screen is requested before anything is unloaded, without waiting for Update. The flag
  // stops Update from asking a second time and lets ReleaseLoadingScreen hide it after the menu
  // has loaded.
  if (!requestedLoadingScreen) {
    requestedLoadingScreen = true;
    LoadingScreen::ShowLoadingScreen(this);
  }
  loadingScreenIsDesired = true;
  while (!mainLoadedScenes.empty()) UnloadScene(mainLoadedScenes.front());
  LoadUniqueSceneAdditiveAsync(kMainMenuScene, false, true);
}

bool DkSceneManager::SceneInit(SceneContainer*) {
  // Several containers may ask before the manager wakes; `loadingStartup` lets only the first
  // start the load. The engine is called directly because no manager exists yet, and the result
  // stays false until one has registered.
  if (instance() == nullptr && !loadingStartup) {
    loadingStartup = true;
    engine::SceneManager::LoadScene(startupScene, engine::LoadSceneMode::Additive);
  }
  return instance() != nullptr;
}

}  // namespace game
