#pragma once
// The only place that loads and unloads the game's scenes. It keeps the list of main scenes
// that make up the player's location and saves it, remembers which scenes were loaded as
// children of which parent so that a parent's unload takes its children along, lets an
// asynchronous load activate only when the frame has room (one at a time, in request order,
// never while woken content is still being activated or expensive work is declared), and asks
// for the loading screen when the loads want it.
//
// After each completed load the manager reads as trying to load for 3 s of real time, after
// each unload for 2 s: the settle time that the spawn, trigger and quit flows wait for.
//
// The flags of the scenes being torn down are static, so that the object pools can ask about
// a scene (`IsUnloadingScene`) whether or not a manager exists.

#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/scene/scene_manager.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/save_interfaces.h"
#include "game/core/scenes/scene_container.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class SceneUnloader;

class DkSceneManager : public engine::Behaviour,
                       public GameSave::IGameSaveMainObjectAuto,
                       public GameSave::IGameSaveReload {
  AERIE_COMPONENT(DkSceneManager, engine::Behaviour)

 public:
  using SceneReference = SceneContainer::SceneReference;

  static constexpr int32_t kMaxScenes = 64;

  static void Describe(engine::TypeBuilder<DkSceneManager>& t);

  static DkSceneManager* instance();
  static void ResetForTests();

  void LoadUniqueSceneAdditiveAsync(const std::string& sceneName, bool setActiveScene, bool isMainScene);
  void LoadUniqueSceneAdditive(const std::string& sceneName, bool setActiveScene, bool isMainScene);
  // By value: callers pass names out of the lists this changes.
  void UnloadScene(std::string sceneName);
  bool LoadSavedSceneConfiguration();
  // The three trailing flags (wait for an outside fade, no loading screen, the other loading
  // screen) have no effect.
  void GameplaySceneLoad(const std::vector<SceneReference>& unloadScenes, const std::vector<SceneReference>& loadScenes,
                         bool waitForFade = false, bool noLoadingScreen = false, bool altLoadingScreen = false);
  void LoadSceneChildren(const std::vector<SceneReference>& children, const std::string& parentScene,
                         bool clearChildList);
  void LoadSceneChild(const SceneReference& childScene, const std::string& parentScene);
  void UnloadSceneChildren(const std::vector<SceneReference>& children, const std::string& parentScene);
  void FinishUnloadScene(SceneUnloader* unloader);
  // The same by the scene's build index, for a teardown whose unloader is already gone.
  void FinishUnloadSceneIndex(int buildIndex);
  // The index lies in 0..63 and its scene is being unloaded.
  static bool IsUnloadingScene(int32_t index);
  bool IsTryingToLoadAnything() const;
  void SetDesiredActiveScene(const std::string& sceneName) { desiredActiveScene = sceneName; }
  void RequestLoadingScreenForCurrentLoads() { loadingScreenIsDesired = true; }
  void UnrequestLoadingScreenForCurrentLoads() { loadingScreenIsDesired = false; }
  void LoadMainMenu();
  static bool SceneInit(SceneContainer* container);

  // IsTryingToLoadAnything of the manager; false when none exists.
  static bool TryingToLoadAnything();

  // IGameSaveMainObjectAuto / IGameSaveReload
  Guid guidBytes() const override { return guid.GUID(); }
  std::string guidBase64() const override { return guid.base64cache; }
  void setGuidBase64(const std::string& text) override { guid.base64cache = text; }
  void Reload() override;

  static constexpr const char* kMainMenuScene = "main_menu";
  static constexpr float kPostLoadSeconds = 3.0f;
  static constexpr float kPostUnloadSeconds = 2.0f;

  UnityGuidWrapper guid;
  static inline const std::string startupScene = "startup";
  static inline bool loadingStartup = false;
  std::map<std::string, bool> loadingScenes;
  std::map<std::string, bool> cancelLoadScene;
  std::string desiredActiveScene;
  std::map<std::string, std::vector<std::string>> childSceneDict;
  std::vector<engine::AsyncOperationPtr> sceneLoadOps;
  bool requestedLoadingScreen = false;
  SimpleTimerReal postLoadTimer;
  bool loadingScreenIsDesired = false;
  // One flag per build index, set while that scene is torn down; it stays set until the
  // scene loads again.
  static inline std::bitset<kMaxScenes> unloadedScenes;
  std::vector<std::string> mainLoadedScenes;

  static inline engine::CallbackList<int> OnUnloadScene;

  // What the manager did, in order, for the app's report and the flow tests: "load",
  // "refused", "loaded" and "unload" with the scene, the frame and the real time.
  struct LogEntry {
    std::string what;
    std::string scene;
    int frame;
    float realTime;
  };
  static inline std::vector<LogEntry> history;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
  void ReleaseLoadingScreen();
  static void SetUnloadedFlag(int buildIndex, bool value);
  static void Record(const char* what, const std::string& scene);
  bool isPrimary_ = false;
  // The parents whose children are being unloaded, outermost first.
  std::vector<std::string> unloadChain_;
};

}  // namespace game
