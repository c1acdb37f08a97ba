/*
 * Ties the component's subscriptions to its enabled state: OnEnable adds listeners to the bird's
 * static events and to the listed tools, and OnDisable takes them off again. No handles are kept;
 * removal builds an equal callback from the same object and method, so the two functions must name
 * the same pairs.
 */
#include "game/vr_input/hand_handlers/no_vr_hand_controller.h"

#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

namespace {
using FlyTargetListener = engine::CallbackList<FlyToTarget*>::Callback;
using TakeOffListener = engine::CallbackList<>::Callback;
using ToolListener = engine::CallbackList<PlayerHandTool*>::Callback;
}  // namespace

void NoVrHandController::ToolPose::Describe(engine::TypeBuilder<ToolPose>& t) {
  t.Field("tool", &ToolPose::tool);
  t.Field("position", &ToolPose::position);
}

void NoVrHandController::Describe(engine::TypeBuilder<NoVrHandController>& t) {
  t.Field("idlePosition", &NoVrHandController::idlePosition);
  t.Field("birdLandingPosition", &NoVrHandController::birdLandingPosition);
  t.Field("myLandTarget", &NoVrHandController::myLandTarget);
  t.Field("toolPoses", &NoVrHandController::toolPoses);
}

void NoVrHandController::OnEnable() {
  // Only the bird's events depend on these two references; the tools below are subscribed either
  // way.
  if (myLandTarget && birdLandingPosition) {
    FlyingPetBrain::onFlyTargetChanged.Add(FlyTargetListener(this, &NoVrHandController::OnFlyTargetChanged));
    FlyingPetBrain::onTakeOff.Add(TakeOffListener(this, &NoVrHandController::OnTakeOff));
    birdSubscribed_ = true;
  }
  for (const ToolPose& pose : toolPoses) {
    // An entry without a tool is passed over.
    if (PlayerHandTool* tool = pose.tool.Get()) {
      tool->OnStartTool.Add(ToolListener(this, &NoVrHandController::OnToolStarted));
      tool->OnStopTool.Add(ToolListener(this, &NoVrHandController::OnToolStopped));
    }
  }
}

void NoVrHandController::OnDisable() {
  // Removal does not look at birdSubscribed_, so clearing either reference while enabled cannot
  // leave a bird listener behind.
  FlyingPetBrain::onFlyTargetChanged.Remove(FlyTargetListener(this, &NoVrHandController::OnFlyTargetChanged));
  FlyingPetBrain::onTakeOff.Remove(TakeOffListener(this, &NoVrHandController::OnTakeOff));
  birdSubscribed_ = false;
  // Walks the list as it is now, so toolPoses must still hold the tools it held at OnEnable for
  // each of them to lose its listeners.
  for (const ToolPose& pose : toolPoses) {
    if (PlayerHandTool* tool = pose.tool.Get()) {
      tool->OnStartTool.Remove(ToolListener(this, &NoVrHandController::OnToolStarted));
      tool->OnStopTool.Remove(ToolListener(this, &NoVrHandController::OnToolStopped));
    }
  }
}

// The gamepad hands keep their poses whether or not the bird flies to this rig's target.
void NoVrHandController::OnFlyTargetChanged(FlyToTarget* /*target*/) {}

// A take-off is passed on as a change to no target.
void NoVrHandController::OnTakeOff() { OnFlyTargetChanged(nullptr); }

void NoVrHandController::OnToolStarted(PlayerHandTool* /*tool*/) {}

void NoVrHandController::OnToolStopped(PlayerHandTool* /*tool*/) {}

}  // namespace game
