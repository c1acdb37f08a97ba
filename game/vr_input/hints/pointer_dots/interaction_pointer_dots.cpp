/*
 * Turns two aim rays into dot positions on a panel. Enabling subscribes to controller mode
 * changes, and the mode decides whether UpdateDots is registered with the updater. Shutdown is the
 * common way out for a missing manager, a mode without motion controllers or disabling: it drops
 * the callback and hides both dots.
 */
#include "game/vr_input/hints/pointer_dots/interaction_pointer_dots.h"

#include "engine/math/mathf.h"
#include "engine/math/plane.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "game/vr_input/hands/hand_interaction.h"

namespace game {

namespace {
using ModeChanged = engine::Delegate<void(VRModeManager::ControllerModes)>;

void SetDotActive(engine::GameObject* dot, bool active) {
  if (dot != nullptr) dot->SetActive(active);
}
}  // namespace

void InteractionPointerDots::OnEnable() {
  if (!VRModeManager::available()) {
    Shutdown();
    return;
  }
  VRModeManager* vr = VRModeManager::instance();
  if (vr == nullptr) {
    Shutdown();
    return;
  }
  modeManager_ = vr;
  vr->OnControllerModeChanged.Add(ModeChanged(this, &InteractionPointerDots::HandleMode));
  // The event reports only later changes, so the mode already in force is applied here.
  HandleMode(vr->controllerMode);
}

void InteractionPointerDots::OnDisable() {
  if (VRModeManager* vr = modeManager_.Get()) {
    vr->OnControllerModeChanged.Remove(ModeChanged(this, &InteractionPointerDots::HandleMode));
  }
  modeManager_.Reset();
  Shutdown();
}

void InteractionPointerDots::HandleMode(VRModeManager::ControllerModes mode) {
  if ((mode & VRModeManager::MOTION) == 0) {
    Shutdown();
    return;
  }
  // Switching between motion modes keeps the one callback; a second would overwrite the handle
  // needed to remove the first.
  if (updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) {
    // The callback goes with the component: disabling (and so destroying) removes it.
    updateHandle = updater->AddLateUpdate([this] { UpdateDots(); });
  }
}

void InteractionPointerDots::Shutdown() {
  if (updateHandle.IsValid()) {
    if (Updater* updater = Updater::instance()) updater->RemoveLateUpdate(updateHandle);
    updateHandle.Invalidate();
  }
  SetDotActive(rightDot.Get(), false);
  SetDotActive(leftDot.Get(), false);
}

void InteractionPointerDots::UpdateDots() {
  if (engine::Camera::main() == nullptr) return;
  PlaceDot(HandInteraction::rightHand.Get(), rightDot.Get());
  PlaceDot(HandInteraction::leftHand.Get(), leftDot.Get());
}

void InteractionPointerDots::PlaceDot(const HandInteraction* hand, engine::GameObject* dot) {
  if (dot == nullptr) return;
  if (hand == nullptr) {
    dot->SetActive(false);
    return;
  }
  engine::Transform* panel = transform();
  const engine::Plane plane(-panel->forward(), panel->position());
  const engine::Ray ray = hand->MotionAimRay();
  float enter = 0.0f;
  // Fails when the ray runs parallel to the panel or points away from it.
  if (!plane.Raycast(ray, enter)) {
    dot->SetActive(false);
    return;
  }
  const engine::Vector3 point = ray.GetPoint(enter);
  dot->transform()->SetPosition(point);
  // Local space undoes the panel's turn and scale. On a panel scaled 3 along x, a hit 1 m along
  // that axis lands at 0.33 and shows; at scale 1 it lands at 1 and hides.
  const engine::Vector3 local = panel->InverseTransformPoint(point);
  dot->SetActive(local.x > -0.5f && local.x < 0.5f && local.y > -0.5f && local.y < 0.5f);
}

}  // namespace game
