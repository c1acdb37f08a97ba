/*
 * Keeps the static CurrentLandmark and the hint triggers in step with the bird's perch and the
 * saved mark. A landing sets both, and the take-off and the activation share StopBeingCurrent to
 * undo both. The activator is fetched anew by each method that needs it, and each copes with its
 * absence.
 */
#include "game/bird/companion/interactables/landed_interaction_landmark.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "game/core/save/save_object_activator.h"

namespace game {

void LandedInteractionLandmark::Describe(engine::TypeBuilder<LandedInteractionLandmark>& t) {
  t.Field("landmarkActivator", &LandedInteractionLandmark::landmarkActivator);
  t.Field("playerLandmarkHintTriggers", &LandedInteractionLandmark::playerLandmarkHintTriggers);
}

bool LandedInteractionLandmark::AlreadyMarked() {
  const SaveObjectActivator* activator = landmarkActivator.Get<SaveObjectActivator>();
  return activator != nullptr && activator->TargetActive();
}

void LandedInteractionLandmark::OnPetLanded(LandedInteractionMessenger* /*lim*/) {
  if (AlreadyMarked()) return;
  CurrentLandmark = this;
  SetHintTriggers(true);
}

void LandedInteractionLandmark::OnPetTakeoff(LandedInteractionMessenger* /*lim*/) { StopBeingCurrent(); }

engine::Vector3 LandedInteractionLandmark::GetLandmarkPosition() {
  const SaveObjectActivator* activator = landmarkActivator.Get<SaveObjectActivator>();
  const engine::GameObject* target = activator != nullptr ? activator->Target() : nullptr;
  return target != nullptr ? target->transform()->position() : transform()->position();
}

void LandedInteractionLandmark::ActivateLandmark() {
  // Only an empty GUID is an error. The mark is set by GUID, so the activator object itself need
  // not resolve here.
  if (landmarkActivator.MyGuid().IsEmpty()) {
    engine::Debug::LogError(fmt::format("LandedInteractionLandmark {}: no landmarkActivator to mark", name()), this);
  } else {
    SaveObjectActivator::SetActive(landmarkActivator.guid, true);
  }
  StopBeingCurrent();
}

void LandedInteractionLandmark::StopBeingCurrent() {
  // Another landmark may have become current by now, and this one must not clear its place.
  if (CurrentLandmark.Get() == this) CurrentLandmark.Reset();
  SetHintTriggers(false);
}

void LandedInteractionLandmark::SetHintTriggers(bool active) {
  for (const engine::Ref<engine::GameObject>& trigger : playerLandmarkHintTriggers) {
    if (engine::GameObject* go = trigger.Get()) go->SetActive(active);
  }
}

}  // namespace game
