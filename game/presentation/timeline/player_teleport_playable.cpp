/*
 * Plays the teleport clip. The asset's settings are copied into a PlayerTeleportPlay, which on
 * play remembers the rig's place, holds the player as asked, teleports the rig and may bring the
 * bird. Pause and graph stop both end in Release, which lifts the hold and, with RESET, sends the
 * rig back. The remembered place and its valid flag carry the state from play to release.
 */
#include "game/presentation/timeline/player_teleport_playable.h"

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/scene/content_types.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/player_state/player_spawning.h"
#include "game/player/teleport/player_teleport.h"

namespace game {

namespace {

// A missing rig is said once per World: a timeline may start many teleport clips.
bool& MissingRigLogged() {
  static bool logged = false;
  return logged;
}
// The initializer is run for its effect: it adds a hook that clears the flag, so a missing rig is
// reported again after a World reset.
const int kResetHook = engine::World::AddResetHook([] { MissingRigLogged() = false; });

// Returns null both without a manager and without a root; the two cases share one flag, so only
// the first one met is logged.
engine::Transform* RigRoot() {
  IVRModeManager* vr = IVRModeManager::instance();
  engine::Transform* root = vr != nullptr ? vr->ActiveConfig().root.Get() : nullptr;
  if (root == nullptr && !MissingRigLogged()) {
    MissingRigLogged() = true;
    engine::Debug::LogWarning(vr == nullptr ? "PlayerTeleportPlay: there is no VR mode manager, so no player rig to "
                                              "remember or put back"
                                            : "PlayerTeleportPlay: the VR mode's active configuration has no root, so "
                                              "no player rig to remember or put back");
  }
  return root;
}

}  // namespace

void PlayerTeleportPlayable::Describe(engine::TypeBuilder<PlayerTeleportPlayable>& t) {
  t.Field("targetPosition", &PlayerTeleportPlayable::targetPosition);
  t.Field("targetRotation", &PlayerTeleportPlayable::targetRotation);
  t.Field("postPlaybackState", &PlayerTeleportPlayable::postPlaybackState);
  t.Field("immobilizationType", &PlayerTeleportPlayable::immobilizationType);
  t.Field("alsoTeleportBird", &PlayerTeleportPlayable::alsoTeleportBird);
}

std::unique_ptr<engine::PlayableBehaviour> PlayerTeleportPlayable::CreateBehaviour(engine::GameObject*) const {
  auto play = std::make_unique<PlayerTeleportPlay>();
  // The values are copied, so a later change to the asset does not reach a behaviour already
  // created.
  play->targetPosition = targetPosition;
  play->targetRotation = targetRotation;
  play->postPlaybackState = postPlaybackState;
  play->immobilizationType = immobilizationType;
  play->alsoTeleportBird = alsoTeleportBird;
  return play;
}

void PlayerTeleportPlay::OnBehaviourPlay(const engine::PlayableFrame&) {
  // The place must be read before TeleportTo below, or RESET would return the rig to the target.
  // Without a root the flag is not set here, yet the teleport is still asked for.
  if (engine::Transform* root = RigRoot()) {
    originalPosition = root->position();
    originalRotation = root->rotation();
    originalPosValid = true;
  }
  switch (immobilizationType) {
    case PlayerTeleportPlayable::FULL: PlayerTeleport::AddFullyImmobilizingObject(this); break;
    case PlayerTeleportPlayable::ALLOWTURN: PlayerTeleport::AddImmobilizingObject(this, false); break;
    case PlayerTeleportPlayable::NONE: break;
  }
  PlayerSpawning::TeleportTo(targetPosition, targetRotation);
  // A bird on the hand travels with the hand; a flying one is brought along overhead.
  if (alsoTeleportBird) {
    FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
    if (bird != nullptr && !bird->LandedOnHand()) {
      // The height is added along y, whatever the target rotation: a target of (10, 0, 5) puts the
      // bird at (10, 10, 5).
      bird->ActivateBird(targetPosition + engine::Vector3(0.0f, kBirdHeight, 0.0f), targetRotation, nullptr);
    }
  }
}

void PlayerTeleportPlay::OnBehaviourPause(const engine::PlayableFrame&) { Release(); }

void PlayerTeleportPlay::OnGraphStop(const engine::PlayableFrame&) { Release(); }

// Pause and graph stop both come here (a stop after a pause comes twice): the rig is put back
// only while the remembered place is still valid.
void PlayerTeleportPlay::Release() {
  // Runs for every immobilization type, NONE included, and again on a second release, so it must
  // be harmless when this object was not added.
  PlayerTeleport::RemoveImmobilizingObject(this);
  if (postPlaybackState == PlayerTeleportPlayable::RESET && originalPosValid) {
    PlayerSpawning::TeleportTo(originalPosition, originalRotation);
    // Clearing the flag makes the second call of a pause followed by a stop skip the teleport.
    originalPosValid = false;
  }
}

}  // namespace game
