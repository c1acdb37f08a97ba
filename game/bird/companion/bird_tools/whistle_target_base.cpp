/*
 * Keeps the static lists of whistle targets and decides when one is usable. Enabling a target
 * lists it and sets its hint; disabling undoes both. UpdateAllRequirements then re-runs the
 * validity check for the listed targets with requirements, so hints follow the bird, while aiming
 * and blowing act on a single target. The marker and the currentWhistleTarget record are handled
 * separately: clearing hides the marker, and only a defeat or a world reset empties the record.
 */
#include "game/bird/companion/bird_tools/whistle_target_base.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/vr_input/hints/highlight_base.h"
#include "game/vr_input/hints/interactive_hint.h"

namespace game {

namespace {

// Switches the hint's whole game object, not just the component.
void SetHintActive(InteractiveHint* hint, bool active) { hint->gameObject()->SetActive(active); }

void SwitchHighlight(HighlightBase* highlight, bool val) {
  // A false still goes through to a disabled highlight, so one that was disabled while lit can be
  // put out.
  highlight->SetHighlight(val && highlight->isActiveAndEnabled());
}

void Remove(std::vector<engine::Ref<WhistleTargetBase>>& list, const WhistleTargetBase* target) {
  const auto it = std::find_if(list.begin(), list.end(),
                               [target](const engine::Ref<WhistleTargetBase>& r) { return r.Get() == target; });
  // Erasing keeps the order of the remaining entries, and a target that is not listed is no error.
  if (it != list.end()) list.erase(it);
}

}  // namespace

void WhistleTargetBase::Describe(engine::TypeBuilder<WhistleTargetBase>& t) {
  t.Field("displayOnWhistleBlow", &WhistleTargetBase::displayOnWhistleBlow);
  t.Field("interactiveHint", &WhistleTargetBase::interactiveHint);
  t.Field("highlights", &WhistleTargetBase::highlights);
  t.Field("remoteHighlights", &WhistleTargetBase::remoteHighlights);
  t.Field("requirements", &WhistleTargetBase::requirements);
  t.Field("alwaysShowHint", &WhistleTargetBase::alwaysShowHint);
  t.Method("DebugBlow", &WhistleTargetBase::DebugBlow);
}

bool WhistleTargetBase::IsValidTarget() const {
  if (!enabled()) return false;
  // Checked before the bird is looked up, so a target without requirements stays valid when there
  // is no bird.
  if (requirements == 0) return true;
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return false;
  if (HasRequirement(RequirementTypes::CANDIG) && !bird->CanDig()) return false;
  if (HasRequirement(RequirementTypes::SHOCKPROOF) && !bird->ShockProof()) return false;
  if (HasRequirement(RequirementTypes::DAMAGEBEAK) && !(bird->DamageBuff() > 0.0f)) return false;
  if (HasRequirement(RequirementTypes::BOMB) && !bird->HasBomb()) return false;
  if (HasRequirement(RequirementTypes::NOTHINGHELD) && bird->HeldObject() != nullptr) return false;
  return true;
}

engine::Vector3 WhistleTargetBase::position() const {
  if (const engine::Collider* collider = GetComponent<engine::Collider>()) return collider->bounds().center;
  return transform()->position();
}

void WhistleTargetBase::OnTargetEnabled() {
  allWhistleTargets.emplace_back(this);
  InteractiveHint* hint = interactiveHint.Get();
  // A target without a hint stays out of the second list even if it has requirements;
  // IsValidTarget still checks them at aiming time.
  if (hint == nullptr) return;
  if (requirements == 0) {
    SetHintActive(hint, true);
  } else {
    whistleTargetsWithRequirements.emplace_back(this);
    UpdateRequirements();
  }
}

void WhistleTargetBase::OnDisable() {
  ClearTarget();
  // Taken out of both lists whatever its hint and bits are now: either may have changed since
  // it was listed.
  Remove(whistleTargetsWithRequirements, this);
  if (InteractiveHint* hint = interactiveHint.Get()) SetHintActive(hint, false);
  Remove(allWhistleTargets, this);
}

void WhistleTargetBase::UpdateRequirements() {
  InteractiveHint* hint = interactiveHint.Get();
  if (hint == nullptr) return;
  if (!alwaysShowHint) {
    SetHintActive(hint, IsValidTarget());
    return;
  }
  // Switching off and on again is what restarts the hint, even if it was already showing.
  SetHintActive(hint, false);
  SetHintActive(hint, true);
  // Only ever turns interactivity off; turning it on is left to OnWhistleAimAt.
  if (hint->interactive() && !IsValidTarget()) hint->SetInteractive(false);
}

void WhistleTargetBase::SetAlwaysShowHint(bool showHint) {
  alwaysShowHint = showHint;
  if (interactiveHint && requirements != 0) UpdateRequirements();
}

void WhistleTargetBase::UpdateAllRequirements() {
  // A hint switched with its target's own object may take the target out of the list.
  for (size_t i = 0; i < whistleTargetsWithRequirements.size();) {
    WhistleTargetBase* target = whistleTargetsWithRequirements[i].Get();
    if (target != nullptr) target->UpdateRequirements();
    // Advance only if the slot still holds the same target. With [a, b, c] and i = 1, if b drops
    // out, c slides into slot 1 and is handled next instead of being skipped.
    if (i < whistleTargetsWithRequirements.size() && whistleTargetsWithRequirements[i].Get() == target) ++i;
  }
}

void WhistleTargetBase::SetHighlight(bool val) {
  for (const engine::Ref<HighlightBase>& entry : highlights) {
    if (HighlightBase* highlight = entry.Get()) SwitchHighlight(highlight, val);
  }
  for (GlobalReference::GlobalReferenceField& remote : remoteHighlights) {
    if (HighlightBase* highlight = remote.Get<HighlightBase>()) SwitchHighlight(highlight, val);
  }
}

void WhistleTargetBase::OnWhistleAimAt() {
  if (!IsValidTarget()) return;
  SetHighlight(true);
  if (InteractiveHint* hint = interactiveHint.Get()) hint->SetInteractive(true);
}

// Has no validity check, unlike aiming at: a target that became invalid under the pointer must
// still go dark.
void WhistleTargetBase::OnWhistleAimAway() {
  SetHighlight(false);
  if (InteractiveHint* hint = interactiveHint.Get()) hint->SetInteractive(false);
}

void WhistleTargetBase::OnWhistleBlow() {
  // Must come before showing the marker: on a second blow at the same target, clearing afterwards
  // would hide the marker just shown.
  ClearCurrentWhistleTarget();
  if (GetPooledPrefabBase* display = displayOnWhistleBlow.Get()) display->SetEnabled(true);
  currentWhistleTarget = this;
}

void WhistleTargetBase::ClearTarget() {
  if (GetPooledPrefabBase* display = displayOnWhistleBlow.Get()) display->SetEnabled(false);
}

void WhistleTargetBase::ClearCurrentWhistleTarget() {
  if (WhistleTargetBase* current = currentWhistleTarget.Get()) current->ClearTarget();
}

void WhistleTargetBase::OnDefeated(Damageable* /*damageable*/) {
  // Disabling runs OnDisable, which hides the marker and unlists the target but keeps the record,
  // so the record is dropped separately below.
  SetEnabled(false);
  if (currentWhistleTarget.Get() == this) currentWhistleTarget.Reset();
}

void WhistleTargetBase::OnEndDefeated(Damageable* /*damageable*/) { SetEnabled(true); }

}  // namespace game
