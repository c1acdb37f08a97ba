#pragma once
// CustomBuildOptions: the per-build switches asset. The first asset installed (by a
// CustomBuildOptionsRef when it is created) stays in use for the run; later ones are ignored.
//
// - deleteSaveDataOnStartup: the save system's initialisation clears and saves the engine's
//   key-value store.
// - flickDuration (s): the longest time from stick at rest to fully pushed that the non-VR
//   hand handler still counts as a flick.
// - fpsNavMeshCheck: when false the first-person controller skips its navigation-mesh checks
//   and warns "NavMesh checks are disabled!".
// - FinalBuild and the render-scale values are for the build tooling; nothing reads them at
//   run time.

#include "engine/scene/scriptable_object.h"

namespace game {

// Marks a field that the build tooling sets for final builds; no run-time behaviour.
struct FinalBuildOptionAttribute {
  bool enabled = true;
};

class CustomBuildOptions : public engine::ScriptableObject {
  AERIE_OBJECT(CustomBuildOptions, engine::ScriptableObject)
 public:
  static void Describe(engine::TypeBuilder<CustomBuildOptions>& t);

  // The asset in use; null until one is installed (or once it has been destroyed).
  static CustomBuildOptions* instance();
  // Installs the asset when it is present and none is installed yet; otherwise nothing.
  static void SetInstance(CustomBuildOptions* options);

  bool DeleteSaveDataOnStartup() const { return deleteSaveDataOnStartup; }
  float FlickDuration() const { return flickDuration; }
  bool FPSNavMeshCheck() const { return fpsNavMeshCheck; }
  float ProRenderScale() const { return proRenderScale; }
  float BaseRenderScale() const { return baseRenderScale; }
  float ProOcclusionMaskScale() const { return proOcclusionMaskScale; }
  float BaseOcclusionMaskScale() const { return baseOcclusionMaskScale; }

  bool deleteSaveDataOnStartup = false;
  float flickDuration = 0.1f;
  bool fpsNavMeshCheck = true;
  bool FinalBuild = false;
  float proRenderScale = 1.0f;
  float baseRenderScale = 1.0f;
  float proOcclusionMaskScale = 1.0f;
  float baseOcclusionMaskScale = 1.0f;

  static void ResetForTests();
};

}  // namespace game
