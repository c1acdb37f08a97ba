/*
 * Turns the landing and take-off messages into a controller vibration and glove animation states.
 * Awake limits the strength once, and both messages then go through Rumble() before they change
 * the gloves. The glove in handAnim shows the bird, while the landing end goes to whichever left
 * hand is current. Every reference may be empty, and the step that needs it is then skipped.
 */
#include "game/vr_input/hands/landing_rumble.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

// Looked up at each message rather than stored, so it follows the current left hand. Null when
// there is no left hand or that hand has no glove.
HandAnimator* LeftGlove() {
  const PlayerToolHand* left = PlayerToolHand::leftHand.Get();
  return left != nullptr ? left->Anim() : nullptr;
}

// The active bird knuckle-hops on the hand it sits on (no bird: it does not).
bool BirdKnuckleHops() {
  const FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
  if (pet == nullptr) return false;
  const IPerch* landed = pet->Perch();
  return landed != nullptr && landed->UsesFingerLandings();
}

}  // namespace

void LandingRumble::Describe(engine::TypeBuilder<LandingRumble>& t) {
  t.Field("playerHand", &LandingRumble::playerHand);
  t.Field("strength", &LandingRumble::strength);
  t.Field("handAnim", &LandingRumble::handAnim);
  // SendMessage finds these two by their strings, so the names must match what the sender uses.
  t.Method("OnPetLandedMessage", &LandingRumble::OnPetLandedMessage);
  t.Method("OnPetTakeoffMessage", &LandingRumble::OnPetTakeoffMessage);
}

void LandingRumble::Awake() {
  if (strength > kMaxStrength) {
    engine::Debug::LogError(
        fmt::format("LandingRumble: strength {} on '{}' is longer than a controller vibrates; {} is used", strength,
                    name(), kMaxStrength),
        this);
    strength = kMaxStrength;
  }
}

void LandingRumble::Rumble() {
  if (strength == 0) return;
  const PlayerToolHand* hand = playerHand.Get();
  HandHandlerBase* handler = hand != nullptr ? hand->handHandler() : nullptr;
  // The cast keeps 16 bits, which is why Awake caps the value: 70000 becomes 65535 there, while
  // uncapped it would wrap to 4464.
  if (handler != nullptr) handler->TriggerHapticPulse(static_cast<uint16_t>(strength));
}

void LandingRumble::OnPetLandedMessage() {
  Rumble();
  if (HandAnimator* glove = handAnim.Get()) {
    // Worked out anew at every landing, since the perch can differ, and set before the bird goes
    // on the glove.
    glove->SetBirdKnuckles(BirdKnuckleHops());
    glove->SetBird(true);
  }
  if (HandAnimator* left = LeftGlove()) left->SetLandEnd(true);
}

void LandingRumble::OnPetTakeoffMessage() {
  Rumble();
  if (HandAnimator* glove = handAnim.Get()) glove->SetBird(false);
  if (HandAnimator* left = LeftGlove()) left->SetLandEnd(false);
}

}  // namespace game
