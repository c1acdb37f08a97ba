/*
 * Drives the release of the bird as a chain of stages, using updater callbacks to wait between
 * them. Awake sets the holds and either opens the release at once or polls CheckUnequip until the
 * gear is off. The trigger then starts a second poll, ComingBackToHand, which sets
 * readyForFinalRelease once the bird is on the hand. ReachedReleaseArea does nothing before that
 * flag is set, and OnDestroy lifts the teleport hold and removes whichever poll is still
 * registered.
 */
#include "game/bird/companion/equipment/end_game_release_bird_helper.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/player_state/player_inventory.h"
#include "game/player/teleport/player_teleport.h"
#include "game/presentation/audio/music/music_transition.h"
#include "game/story/objectives/objective_definition.h"

namespace game {

void EndGameReleaseBirdHelper::Describe(engine::TypeBuilder<EndGameReleaseBirdHelper>& t) {
  t.Field("releaseFlyTarget", &EndGameReleaseBirdHelper::releaseFlyTarget);
  t.Field("unequipObjective", &EndGameReleaseBirdHelper::unequipObjective);
  t.Field("releaseObjective", &EndGameReleaseBirdHelper::releaseObjective);
  t.Field("startReleaseTransition", &EndGameReleaseBirdHelper::startReleaseTransition);
  t.Field("finishReleaseTransition", &EndGameReleaseBirdHelper::finishReleaseTransition);
  t.Field("readyForFinalRelease", &EndGameReleaseBirdHelper::readyForFinalRelease);
  t.Method("ReachedReleaseArea", &EndGameReleaseBirdHelper::ReachedReleaseArea);
}

bool EndGameReleaseBirdHelper::BirdWearsAnything() {
  const BirdEquipmentManager* gear = BirdEquipmentManager::Of(FlyingPetBrain::pet.Get());
  return gear != nullptr && gear->HasAnyEquipment();
}

FlyToTarget* EndGameReleaseBirdHelper::HandLandingTarget() {
  // The hook is optional; with none installed the result is null.
  const auto find = FlyingPetBrain::hooks.leftHandLandingTarget;
  return find != nullptr ? find() : nullptr;
}

void EndGameReleaseBirdHelper::SetColliderEnabled(bool on) {
  if (engine::Collider* c = coll.Get()) c->SetEnabled(on);
}

void EndGameReleaseBirdHelper::Awake() {
  coll = GetComponent<engine::Collider>();
  if (!coll) {
    engine::Debug::LogError(
        fmt::format("EndGameReleaseBirdHelper '{}': no collider; the bird is never called back for the release",
                    name()),
        this);
  }
  // The trigger stays shut until the gear is off, so a bird flying through early starts nothing.
  SetColliderEnabled(false);
  // Unlocking sets a restriction here: PREVENT_BIRD_EQUIP forbids putting gear on while it is
  // unlocked.
  PlayerInventory::instance().Unlock(PlayerInventory::PREVENT_BIRD_EQUIP);
  PlayerTeleport::AddImmobilizingObject(this, false);
  if (MusicTransition* music = startReleaseTransition.Get()) music->DoTransition();
  // A bird without gear skips the unequip objective altogether: it is neither loaded nor
  // completed, and no poll is registered.
  if (!BirdWearsAnything()) {
    AfterUnequipObjective();
    return;
  }
  if (const ObjectiveDefinition* objective = unequipObjective.Get()) {
    objective->LoadObjective();
  } else {
    engine::Debug::LogError(
        fmt::format("EndGameReleaseBirdHelper '{}': no unequipObjective; the gear comes off without one", name()),
        this);
  }
  // The callback captures this, so the handle is kept for OnDestroy to remove it before the helper
  // goes away.
  if (Updater* updater = Updater::instance()) unequipUpdate = updater->AddUpdate([this] { CheckUnequip(); });
}

void EndGameReleaseBirdHelper::CheckUnequip() {
  if (BirdWearsAnything()) return;
  // The poll ends before the objective completes, so the completion and the opening of the release
  // happen once.
  if (Updater* updater = Updater::instance()) updater->RemoveUpdate(unequipUpdate);
  unequipUpdate.Invalidate();
  if (const ObjectiveDefinition* objective = unequipObjective.Get()) objective->CompleteObjective();
  AfterUnequipObjective();
}

void EndGameReleaseBirdHelper::AfterUnequipObjective() {
  SetColliderEnabled(true);
  if (FlyToTarget* target = releaseFlyTarget.Get()) {
    target->gameObject()->SetActive(true);
  } else {
    engine::Debug::LogError(
        fmt::format("EndGameReleaseBirdHelper '{}': no releaseFlyTarget to show for the release", name()), this);
  }
  PlayerInventory::instance().Unlock(PlayerInventory::CREDITS_SCREEN);
}

void EndGameReleaseBirdHelper::OnTriggerEnter(engine::Collider* other) {
  // The collider may sit on a child of the bird, hence the search through its parents; other
  // objects that enter are ignored.
  FlyingPetBrain* bird = other != nullptr ? other->GetComponentInParent<FlyingPetBrain>() : nullptr;
  if (bird == nullptr) return;
  bird->RequestFlyToHandNoAnim(HandLandingTarget());
  // One entry is enough: with the trigger shut, the bird's flight back through it does not start
  // the call again.
  SetColliderEnabled(false);
  // The player can no longer point the bird anywhere else.
  PlayerInventory::instance().Lock(PlayerInventory::POINTERWHISTLE);
  returningBird = bird;
  Updater* updater = Updater::instance();
  // A valid handle means the poll is already running; a second one would overwrite the handle and
  // leave the first without a way to be removed.
  if (updater != nullptr && !comingBackUpdate.IsValid()) {
    comingBackUpdate = updater->AddUpdate([this] { ComingBackToHand(); });
  }
}

void EndGameReleaseBirdHelper::ComingBackToHand() {
  FlyingPetBrain* bird = returningBird.Get();
  if (bird == nullptr) return;
  if (bird->LandedOnHand()) {
    readyForFinalRelease = true;
    // The pointer whistle is held back only during the flight to the hand and returns once the
    // bird has landed there.
    PlayerInventory::instance().Unlock(PlayerInventory::POINTERWHISTLE);
    if (Updater* updater = Updater::instance()) updater->RemoveUpdate(comingBackUpdate);
    comingBackUpdate.Invalidate();
    return;
  }
  // The order is repeated on each update until the bird has landed on the hand, with the target
  // looked up afresh.
  bird->ForceFlyToHandNoAnim(HandLandingTarget());
}

void EndGameReleaseBirdHelper::ReachedReleaseArea() {
  if (!readyForFinalRelease) return;
  // Both whistles are taken in one call by combining their bits.
  PlayerInventory::instance().Lock(PlayerInventory::POINTERWHISTLE | PlayerInventory::WHISTLE);
  if (const ObjectiveDefinition* objective = releaseObjective.Get()) objective->CompleteObjective();
  if (MusicTransition* music = finishReleaseTransition.Get()) music->DoTransition();
}

void EndGameReleaseBirdHelper::OnDestroy() {
  PlayerTeleport::RemoveImmobilizingObject(this);
  if (Updater* updater = Updater::instance()) {
    // Invalidated handles are skipped, so only polls that never reached their end are removed
    // here.
    if (unequipUpdate.IsValid()) updater->RemoveUpdate(unequipUpdate);
    if (comingBackUpdate.IsValid()) updater->RemoveUpdate(comingBackUpdate);
  }
}

}  // namespace game
