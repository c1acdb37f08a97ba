/*
 * Keeps the build-options asset in use in a single handle that the accessor, the installer and the
 * reset share. SetInstance fills the handle while it is empty, and ResetForTests empties it again.
 */
#include "game/core/options/custom_build_options.h"

#include "engine/object/world.h"

namespace game {

namespace {
// Held by handle: a destroyed asset reads as none rather than as a dangling pointer.
engine::Ref<CustomBuildOptions>& Installed() {
  static engine::Ref<CustomBuildOptions> installed;
  return installed;
}
// The variable exists for its initialiser, which registers the reset during static initialisation.
const int resetHook = engine::World::AddResetHook([] { CustomBuildOptions::ResetForTests(); });
}  // namespace

void CustomBuildOptions::Describe(engine::TypeBuilder<CustomBuildOptions>& t) {
  t.Field("deleteSaveDataOnStartup", &CustomBuildOptions::deleteSaveDataOnStartup);
  t.Field("flickDuration", &CustomBuildOptions::flickDuration);
  t.Field("fpsNavMeshCheck", &CustomBuildOptions::fpsNavMeshCheck);
  t.Field("FinalBuild", &CustomBuildOptions::FinalBuild);
  t.Field("proRenderScale", &CustomBuildOptions::proRenderScale);
  t.Field("baseRenderScale", &CustomBuildOptions::baseRenderScale);
  t.Field("proOcclusionMaskScale", &CustomBuildOptions::proOcclusionMaskScale);
  t.Field("baseOcclusionMaskScale", &CustomBuildOptions::baseOcclusionMaskScale);
}

CustomBuildOptions* CustomBuildOptions::instance() { return Installed().Get(); }

void CustomBuildOptions::SetInstance(CustomBuildOptions* options) {
  // The check looks at the handle's target, so once the installed asset has been destroyed another
  // one can take its place.
  if (options == nullptr || Installed().Get() != nullptr) return;
  Installed() = options;
}

void CustomBuildOptions::ResetForTests() { Installed() = nullptr; }

}  // namespace game
