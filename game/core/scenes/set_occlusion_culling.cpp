/*
 * Switches occlusion culling through the VR mode manager, at once or after a scene has gone. A
 * waiting component enables itself so that Update polls the scene, and registers itself in the
 * shared check reference. Both Execute methods go through CancelCheck, so an older waiting command
 * cannot overwrite a newer one.
 */
#include "game/core/scenes/set_occlusion_culling.h"

#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

void SetOcclusionCullingWithSceneCheck::Apply(bool value) {
  if (IVRModeManager* vr = IVRModeManager::instance()) vr->SetUseOcclusionCulling(value);
}

void SetOcclusionCullingWithSceneCheck::CancelCheck() {
  if (SetOcclusionCullingWithSceneCheck* pending = check.Get()) pending->SetEnabled(false);
  check.Reset();
}

void SetOcclusionCulling::Execute() {
  SetOcclusionCullingWithSceneCheck::Apply(cullingValue);
  SetOcclusionCullingWithSceneCheck::CancelCheck();
}

void SetOcclusionCullingWithSceneCheck::Execute() {
  CancelCheck();
  // An index other than -1 is used as it stands. A lookup result below zero counts as not loaded,
  // so the value applies at once.
  if (buildIndex == -1) buildIndex = engine::ContentLibrary::BuildIndexOf(sceneMustBeUnloaded.sceneName);
  const bool loaded = buildIndex >= 0 && engine::SceneManager::GetSceneByBuildIndex(buildIndex)->isLoaded();
  if (buildIndex < 0 || !loaded) {
    Apply(cullingValue);
    return;
  }
  SetEnabled(true);
  check = this;
}

void SetOcclusionCullingWithSceneCheck::Update() {
  if (engine::SceneManager::GetSceneByBuildIndex(buildIndex)->isLoaded()) return;
  SetEnabled(false);
  Apply(cullingValue);
  check.Reset();
}

}  // namespace game

namespace game {
namespace {
const int resetHook = engine::World::AddResetHook([] { SetOcclusionCullingWithSceneCheck::check.Reset(); });
}  // namespace
}  // namespace game
