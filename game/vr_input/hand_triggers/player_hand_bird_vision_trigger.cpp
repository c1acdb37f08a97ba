/*
 * Moves the camera rig to a viewpoint at the perched bird and back. A hand press while the pet is
 * perched calls Swap, which goes in through SwapIn; the bird's take-off or the return point's
 * callback then calls the same Swap, which leaves through SwapBack. inBirdVision_ picks the
 * direction, and SwapBack has to undo SwapIn's changes to the rig's parent, the take-off
 * subscription, both object lists and the waist.
 */
#include "game/vr_input/hand_triggers/player_hand_bird_vision_trigger.h"

#include "engine/log/log.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/vr_input/hand_triggers/bird_vision_return.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/maintain_body_offset.h"

namespace game {

namespace {

void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool value) {
  for (const engine::Ref<engine::GameObject>& entry : objects) {
    if (engine::GameObject* go = entry.Get()) go->SetActive(value);
  }
}

}  // namespace

void PlayerHandBirdVisionTrigger::Describe(engine::TypeBuilder<PlayerHandBirdVisionTrigger>& t) {
  t.Field("birdVisionObject", &PlayerHandBirdVisionTrigger::birdVisionObject);
  t.Field("cameraRig", &PlayerHandBirdVisionTrigger::cameraRig);
  t.Field("eyeTransform", &PlayerHandBirdVisionTrigger::eyeTransform);
  t.Field("deactivate", &PlayerHandBirdVisionTrigger::deactivate);
  t.Field("activate", &PlayerHandBirdVisionTrigger::activate);
  t.Field("handLandTarget", &PlayerHandBirdVisionTrigger::handLandTarget);
  t.Field("waist", &PlayerHandBirdVisionTrigger::waist);
}

// One stored delegate serves both the take-off event and the return point, so Remove gets the same
// value that Add got.
PlayerHandBirdVisionTrigger::PlayerHandBirdVisionTrigger() : swap_(this, &PlayerHandBirdVisionTrigger::Swap) {}

void PlayerHandBirdVisionTrigger::Awake() {
  birdVisionLinkTransform = engine::GameObject::Create("BirdVisionLink")->transform();
  SetAllActive(activate, false);
}

void PlayerHandBirdVisionTrigger::OnDestroy() {
  FlyingPetBrain::onTakeOff.Remove(swap_);
  PlayerHandTrigger::OnDestroy();
}

void PlayerHandBirdVisionTrigger::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  const engine::Transform* perch = bird->LandedAt();
  // No swap while the bird has no perch or sits on handLandTarget.
  if (perch == nullptr || perch == handLandTarget.Get()) return;
  lastHand = pth;
  Swap();
}

void PlayerHandBirdVisionTrigger::Swap() {
  if (inBirdVision_)
    SwapBack();
  else
    SwapIn();
}

bool PlayerHandBirdVisionTrigger::Ready() {
  if (cameraRig && eyeTransform && birdVisionObject && birdVisionLinkTransform) return true;
  if (!reportedMissing_) {
    reportedMissing_ = true;
    engine::Debug::LogError(fmt::format("PlayerHandBirdVisionTrigger '{}': needs its camera rig, eye and bird-vision "
                                        "point; the view stays with the player",
                                        name()),
                            this);
  }
  return false;
}

void PlayerHandBirdVisionTrigger::SwapIn() {
  if (!Ready()) return;
  engine::Transform* rig = cameraRig.Get();
  engine::Transform* link = birdVisionLinkTransform.Get();
  BirdVisionReturn* point = birdVisionObject.Get();
  oldParent = rig->parent();
  inBirdVision_ = true;
  link->SetPositionAndRotation(point->transform()->position(), point->transform()->rotation());
  rig->SetParent(link, false);
  // The rig kept its local pose, so the eye is offset from the point; shifting the link by the
  // opposite offset puts the eye on it. With the point at (0, 10, 0) and the eye at (0.2, 11.6,
  // 0), the link moves to (-0.2, 8.4, 0).
  link->SetPosition(link->position() + (link->position() - eyeTransform->position()));
  FlyingPetBrain::onTakeOff.Add(swap_);
  SetAllActive(deactivate, false);
  SetAllActive(activate, true);
  point->SetSwap(swap_, lastHand.Get());
  if (MaintainBodyOffset* body = waist.Get()) body->SetEnabled(false);
}

void PlayerHandBirdVisionTrigger::SwapBack() {
  inBirdVision_ = false;
  // The local pose is kept again, which suffices because SwapIn moved the link, not the rig within
  // it.
  if (engine::Transform* rig = cameraRig.Get()) rig->SetParent(oldParent.Get(), false);
  oldParent.Reset();
  FlyingPetBrain::onTakeOff.Remove(swap_);
  SetAllActive(deactivate, true);
  SetAllActive(activate, false);
  // After a take-off the point is still waiting; left enabled, the next trigger press would call
  // Swap and enter bird vision again.
  if (BirdVisionReturn* point = birdVisionObject.Get()) point->SetEnabled(false);
  if (MaintainBodyOffset* body = waist.Get()) body->SetEnabled(true);
}

}  // namespace game
