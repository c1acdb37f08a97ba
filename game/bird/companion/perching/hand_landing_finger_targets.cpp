/*
 * Moves the glove's landing target onto the highest finger point when a hand becomes the bird's
 * fly target in motion mode. The brain's event calls OnFlyTargetChanged, which keeps the target in
 * `hand` and calls Place; Place asks UpdateTarget for a finger and parents the target to it.
 * Update repeats this while the component is enabled. `currentTarget` carries the chosen finger
 * between calls.
 */
#include "game/bird/companion/perching/hand_landing_finger_targets.h"

#include "engine/math/quaternion.h"
#include "engine/object/world.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

namespace {

bool MotionMode() {
  const IVRModeManager* vr = IVRModeManager::instance();
  return vr != nullptr && vr->MotionMode();
}

bool BirdOnHand() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  return bird != nullptr && bird->LandedOnHand();
}

bool BirdUsesFingerLandings() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  const IPerch* perch = bird != nullptr ? bird->Perch() : nullptr;
  return perch != nullptr && perch->UsesFingerLandings();
}

}  // namespace

void HandLandingFingerTargets::Describe(engine::TypeBuilder<HandLandingFingerTargets>& t) {
  t.Field("targets", &HandLandingFingerTargets::targets);
  t.Field("extraHeightForCurrent", &HandLandingFingerTargets::extraHeightForCurrent);
}

void HandLandingFingerTargets::Awake() {
  instance = this;
  FlyingPetBrain::onFlyTargetChanged.Add(
      engine::Delegate<void(FlyToTarget*)>(this, &HandLandingFingerTargets::OnFlyTargetChanged));
  SetEnabled(false);
}

void HandLandingFingerTargets::OnDestroy() {
  FlyingPetBrain::onFlyTargetChanged.Remove(
      engine::Delegate<void(FlyToTarget*)>(this, &HandLandingFingerTargets::OnFlyTargetChanged));
  if (instance.Get() == this) instance.Reset();
}

bool HandLandingFingerTargets::UpdateTarget(bool landed) {
  engine::Transform* current = currentTarget.Get();
  // A replacement must be strictly higher than this. With the current finger at 1.00,
  // `extraHeightForCurrent` 0.05 and `landed` set, a finger at 1.04 loses and one at 1.06 wins.
  float bar = current != nullptr ? current->position().y + (landed ? extraHeightForCurrent : 0.0f)
                                 : std::numeric_limits<float>::lowest();
  engine::Transform* best = current;
  for (const engine::Ref<engine::Transform>& ref : targets) {
    engine::Transform* finger = ref.Get();
    if (finger == nullptr) continue;
    const float height = finger->position().y;
    if (height > bar) {
      best = finger;
      bar = height;
    }
  }
  if (best == current) return false;
  currentTarget = best;
  return true;
}

void HandLandingFingerTargets::OnFlyTargetChanged(FlyToTarget* ftt) {
  if (!MotionMode()) return;
  if (FlyToTargetHand* held = hand.Get()) {
    if (ftt == held) {
      SetEnabled(true);
      return;
    }
    // While the bird stands on the hand, the target stays on its finger; only an abandoned
    // approach undoes the parenting.
    if (!BirdOnHand()) {
      held->ResetParent();
      currentTarget.Reset();
    }
    hand.Reset();
    SetEnabled(false);
  }
  auto* handTarget = dynamic_cast<FlyToTargetHand*>(ftt);
  if (BirdOnHand() || handTarget == nullptr) return;
  if (!BirdUsesFingerLandings()) {
    handTarget->ResetParent();
    return;
  }
  hand = handTarget;
  handTarget->transform()->SetParent(nullptr, false);
  // With the old finger forgotten, UpdateTarget reports a change whenever a live finger exists.
  // Otherwise an old finger that is still the highest would make Place return early, leaving the
  // target detached.
  currentTarget.Reset();
  Place();
}

void HandLandingFingerTargets::Update() { Place(); }

void HandLandingFingerTargets::Place() {
  if (BirdOnHand() || !MotionMode()) {
    SetEnabled(false);
    hand.Reset();
    return;
  }
  FlyToTargetHand* held = hand.Get();
  // An unchanged finger needs no new parenting, since the target moves along as its child.
  if (held == nullptr || !UpdateTarget(false)) return;
  engine::Transform* own = held->transform();
  own->SetParent(currentTarget.Get(), false);
  own->SetLocalPosition(engine::Vector3::zero);
  own->SetLocalRotation(engine::Quaternion::identity);
}

}  // namespace game
