/*
 * Runs the StaticType call of four camera component types in turn and keeps no state of its own; a
 * further type needs its own line.
 */
#include "game/presentation/post_process/post_process_types.h"

#include "game/presentation/post_process/camera_field_of_view_manager.h"
#include "game/presentation/post_process/hmd_roll_tracker.h"
#include "game/presentation/post_process/post_process_override_manager.h"

namespace game {

void RegisterPostProcessTypes() {
  PostProcessOverrideManager::StaticType();
  CameraFieldOfViewManager::StaticType();
  RestrictCameraRange::StaticType();
  ParticleSystemHMDRollCorrection::StaticType();
}

}  // namespace game
