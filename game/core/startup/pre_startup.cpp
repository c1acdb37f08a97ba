/*
 * Carries the program from its first scene to the player's first spawn. Awake starts the services
 * in dependency order, Update polls them each frame and requests the persistent scene, and OnSpawn
 * moves or destroys what remains here. One static reference, set in Awake and cleared at the
 * spawn, on destruction or on a world reset, tells callers whether this phase is still running.
 */
#include "game/core/startup/pre_startup.h"

#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/options/command_line_helper.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/dkq_asset_bundles.h"
#include "game/core/vr_services/vr_services.h"
#include "platform/localization/localization_manager.h"
#include "platform/services/platform_core.h"
#include "platform/services/streaming_assets_reader.h"

namespace game {

namespace {
engine::Ref<PreStartup>& Instance() {
  static engine::Ref<PreStartup> instance;
  return instance;
}
// The constant exists to register the hook during static initialisation; without the reset, the
// reference and the callbacks would carry over into the next world.
const int resetHook = engine::World::AddResetHook([] {
  Instance().Reset();
  PreStartup::OnFinishPreStartup.Clear();
});
}  // namespace

void PreStartup::Describe(engine::TypeBuilder<PreStartup>& t) {
  t.Field("lightObject", &PreStartup::lightObject);
  t.Field("turnOffAndMove", &PreStartup::turnOffAndMove);
  t.Field("objectsToDestroy", &PreStartup::objectsToDestroy);
  t.Field("allowContinue", &PreStartup::allowContinue);
  t.Field("loadingScreen", &PreStartup::loadingScreen);
  t.Field("androidCameraTransform", &PreStartup::androidCameraTransform);
  t.Field("platformSettings", &PreStartup::platformSettings);
}

PreStartup* PreStartup::instance() { return Instance().Get(); }

void PreStartup::Awake() {
  Instance() = this;
  platform::services::PlatformCore::AsyncInitialize({platformSettings.appId});
  platform::services::StreamingAssetsReader::Initialize();
  // The localisation package reads its bundles through the reader and starts in the language
  // handed over on the command line.
  DkqAssetBundles::InstallAsLocalizationLoader();
  platform::localization::LocalizationManager::Initialize(
      CommandLineHelper::GetValue(CommandLineHelper::CommandLineParameters::LANG));
  GameSave::IsManagerReady();
}

void PreStartup::OnDestroy() {
  // Another instance being destroyed must not clear the current one's registration.
  if (Instance().Get() == this) Instance().Reset();
}

void PreStartup::Update() {
  if (!GameSave::IsManagerReady() || !allowContinue) return;
  if (lightObject && engine::SceneManager::GetSceneByName(kLightingScene)->isLoaded()) {
    lightObject->SetActive(false);
    // Disabling the component stops further updates, so the light is switched off once.
    SetEnabled(false);
    return;
  }
  if (checkCount >= 0 || !platform::localization::LocalizationManager::ResourcesFinishedLoading()) return;
  // From -2, the first ready frame moves the count to -1 and returns; the second finds -1, moves
  // it to 0 and goes on. From 0 the check above stops further requests, also when the scene was
  // already loaded.
  if (checkCount++ != -1) return;
  if (!engine::SceneManager::GetSceneByName(kStartupScene)->isLoaded()) {
    engine::SceneManager::LoadSceneAsync(kStartupScene, engine::LoadSceneMode::Additive);
  }
}

void PreStartup::OnSpawn() {
  engine::Scene* startup = engine::SceneManager::GetSceneByName(kStartupScene);
  for (auto& o : turnOffAndMove) {
    engine::GameObject* go = o.Get();
    if (go == nullptr) continue;
    // The object leaves its parent first, because that parent stays behind and is unloaded with
    // this scene.
    go->transform()->SetParent(nullptr, true);
    engine::SceneManager::MoveGameObjectToScene(go, startup);
    go->SetActive(false);
  }
  IVRModeManager::EnableCameras();
  for (auto& o : objectsToDestroy) {
    if (engine::GameObject* go = o.Get()) {
      // Destruction is only requested here, so switching the object off takes it out of play at
      // once.
      go->SetActive(false);
      engine::Object::Destroy(go);
    }
    o.Reset();
  }
  engine::SceneManager::UnloadSceneAsync(kSceneName);
  OnFinishPreStartup.Invoke();
  // Cleared last, so the callbacks can still reach the instance while they run.
  Instance().Reset();
}

engine::Vector3 PreStartup::GetLoadingScreenPosition() const {
  return loadingScreen ? loadingScreen->position() : engine::Vector3::zero;
}

void PreStartup::SetLoadingScreenPosition(engine::Vector3 position) {
  if (loadingScreen) loadingScreen->SetPosition(position);
}

void PreStartup::OffsetLoadingScreen(engine::Vector3 offset) {
  if (loadingScreen) loadingScreen->SetPosition(loadingScreen->position() + offset);
}

void PreStartup::TryMoveRefProbeCam() {
  engine::Scene* own = gameObject()->scene();
  if (own == nullptr) return;
  engine::Scene* target = engine::SceneManager::GetSceneByName("Startup");
  for (engine::GameObject* root : own->GetRootGameObjects()) {
    if (root->GetComponent<engine::Camera>() != nullptr) engine::SceneManager::MoveGameObjectToScene(root, target);
  }
}

}  // namespace game
