/*
 * Option changes set the camera's field of view and raise a shared flag; the pre-cull callback
 * later consumes that flag, or notices a new aspect, and runs the anchor update once for all
 * changes since the last cull. The second component sets the far clip distance through the VR mode
 * manager, on enable and on disable.
 */
#include "game/presentation/post_process/camera_field_of_view_manager.h"

#include "engine/object/game_object.h"
#include "game/core/vr_services/vr_services.h"
#include "game/ui/main_menu/main_menu.h"

namespace game {

void CameraFieldOfViewManager::Describe(engine::TypeBuilder<CameraFieldOfViewManager>& t) {
  t.Method("OnPreCull", &CameraFieldOfViewManager::OnPreCull);
}

void CameraFieldOfViewManager::Awake() {
  cam = gameObject()->GetComponent<engine::Camera>();
  // Recorded as the baseline, so the first cull does not take the initial aspect for a change.
  if (cam) aspect = cam->aspect();
}

void CameraFieldOfViewManager::OnEnable() {
  Options::OnOptionChanged.Add(
      engine::Delegate<void(Options::AllOptions)>(this, &CameraFieldOfViewManager::OnOptionChanged));
}

void CameraFieldOfViewManager::OnDisable() {
  // Must name the same object and method as the Add in OnEnable, or the subscription would stay
  // behind.
  Options::OnOptionChanged.Remove(
      engine::Delegate<void(Options::AllOptions)>(this, &CameraFieldOfViewManager::OnOptionChanged));
}

void CameraFieldOfViewManager::OnOptionChanged(Options::AllOptions option) {
  if (!cam) return;
  if (MainMenu::MainMenuOpen) {
    *anchorUpdateFlag = cam->fieldOfView() != kMenuFieldOfView;
    cam->SetFieldOfView(kMenuFieldOfView);
    return;
  }
  // COUNT stands for a change of all options, so it applies the field of view too.
  if (option != Options::NONVR_FIELD_OF_VIEW && option != Options::COUNT) return;
  const int value = Options::GetOption(Options::NONVR_FIELD_OF_VIEW);
  // A stored -1 leaves the camera's field of view alone.
  if (value == -1) return;
  cam->SetFieldOfView(static_cast<float>(value));
  *anchorUpdateFlag = true;
}

void CameraFieldOfViewManager::OnPreCull() {
  if (!cam) return;
  const float now = cam->aspect();
  // The flag is cleared before the callback runs, so a request raised during the update survives
  // until the next cull.
  if (now == aspect && !*anchorUpdateFlag) return;
  *anchorUpdateFlag = false;
  aspect = now;
  if (updateAnchors) updateAnchors();
}

void RestrictCameraRange::Describe(engine::TypeBuilder<RestrictCameraRange>& t) {
  t.Field("range", &RestrictCameraRange::range);
  t.Field("resetRange", &RestrictCameraRange::resetRange);
}

void RestrictCameraRange::OnEnable() {
  if (IVRModeManager* vr = IVRModeManager::instance()) vr->SetAllCameraFarClip(range);
}

void RestrictCameraRange::OnDisable() {
  // The distance in force before enabling is not remembered; `resetRange` has to supply it.
  if (IVRModeManager* vr = IVRModeManager::instance()) vr->SetAllCameraFarClip(resetRange);
}

}  // namespace game
