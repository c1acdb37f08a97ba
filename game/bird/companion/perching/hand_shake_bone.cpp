/*
 * Runs the greeting between the right hand and the perched bird as a three-state machine. Step
 * checks motion mode and the hand handler, then passes control to the step for the current `mode`.
 * StepNone watches the conditions and two timers and starts a greeting; StepHandshake and
 * StepFistbump keep it going until a condition fails, when ClearCurrentMode returns to NONE. From
 * there AbortNone withdraws the bird's interest and allows another fist bump once the hand is no
 * longer eligible.
 */
#include "game/bird/companion/perching/hand_shake_bone.h"

#include "game/bird/companion/perching/hand_shake.h"
#include "game/bird/companion/perching/hand_shake_area.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

void HandShakeBone::Describe(engine::TypeBuilder<HandShakeBone>& t) {
  t.Field("timeToStart", &HandShakeBone::timeToStart);
  t.Field("timeToStartFistbump", &HandShakeBone::timeToStartFistbump);
}

engine::Transform* HandShakeBone::transform() const {
  // During a greeting this gives the head, so code here that needs the hand's own position calls
  // Component::transform() instead.
  if (mode != Mode::NONE) {
    if (const VRModeManager* vr = VRModeManager::instance()) {
      if (engine::Transform* head = vr->ActiveConfig().head.Get()) return head;
    }
  }
  return Component::transform();
}

// ---------------------------------------------------------------------------------------
// Conditions

bool HandShakeBone::HandFree() {
  const PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  const PlayerHandTool* tool = right != nullptr ? right->CurrentTool() : nullptr;
  if (tool == nullptr || !tool->IsA(PlayerGrabObject::StaticType())) return false;
  return static_cast<const PlayerGrabObject*>(tool)->HeldObject.Get() == nullptr;
}

bool HandShakeBone::HandInArea() const {
  const HandShakeArea* area = HandShakeArea::instance.Get();
  return area != nullptr && area->IsInBounds(Component::transform()->position());
}

bool HandShakeBone::BirdPerched() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  return bird != nullptr && bird->Landed();
}

// ---------------------------------------------------------------------------------------
// Modes

void HandShakeBone::SetGlovePose(bool on) {
  if (PlayerToolHand* right = PlayerToolHand::rightHand.Get()) {
    if (HandAnimator* glove = right->handAnim.Get()) glove->SetMotionHandshake(on);
  }
}

void HandShakeBone::RegisterInterest() {
  // StepNone can ask for this on every frame; the flag pairs a single add with a single removal.
  if (isInterest) return;
  FlyingPetBrain::AddInterestObject(this);
  isInterest = true;
}

// Leaves `fistBumpNeedsExit` and `isInterest` alone, so a hand still in place keeps the bird's
// interest but cannot bump again. AbortNone resets both.
void HandShakeBone::ClearCurrentMode() {
  mode = Mode::NONE;
  SetGlovePose(false);
  startHandshakeTimer.Clear();
  startFistbumpTimer.Clear();
  if (HandShake* bird = HandShake::instance.Get()) bird->ClearCurrentMode();
}

void HandShakeBone::AbortNone() {
  fistBumpNeedsExit = false;
  startHandshakeTimer.Clear();
  startFistbumpTimer.Clear();
  SetGlovePose(false);
  if (isInterest) {
    FlyingPetBrain::RemoveInterestObject(this);
    isInterest = false;
  }
}

void HandShakeBone::StartFistbump() {
  HandShake* bird = HandShake::instance.Get();
  if (bird == nullptr) return;
  bird->StartFistbump(Component::transform());
  mode = Mode::FISTBUMP;
  // The start timer has done its work and now measures the bump itself; StepFistbump ends the bump
  // when it finishes.
  startFistbumpTimer.Set(kFistbumpDuration);
  fistBumpNeedsExit = true;
}

void HandShakeBone::StartHandshake() {
  HandShake* bird = HandShake::instance.Get();
  if (bird == nullptr) return;
  bird->StartHandshake(Component::transform());
  mode = Mode::HANDSHAKE;
  SetGlovePose(true);
}

// ---------------------------------------------------------------------------------------
// The per-frame step

void HandShakeBone::Update() { Step(); }

void HandShakeBone::OnDisable() {
  // Step no longer runs once disabled, so without this the lock on the bird's animator would stay
  // set.
  if (mode != Mode::NONE) ClearCurrentMode();
  // A disabled hand is nothing for the bird to look at.
  if (isInterest) {
    FlyingPetBrain::RemoveInterestObject(this);
    isInterest = false;
  }
}

void HandShakeBone::Step() {
  const VRModeManager* vr = VRModeManager::instance();
  const PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  const HandHandlerBase* hand = right != nullptr ? right->handHandler() : nullptr;
  if (vr == nullptr || !vr->MotionMode() || hand == nullptr) {
    if (mode != Mode::NONE) ClearCurrentMode();
    return;
  }
  switch (mode) {
    case Mode::NONE: StepNone(*hand); break;
    case Mode::HANDSHAKE: StepHandshake(); break;
    case Mode::FISTBUMP: StepFistbump(*hand); break;
  }
}

void HandShakeBone::StepNone(const HandHandlerBase& hand) {
  if (!HandFree() || !HandInArea() || !BirdPerched()) {
    AbortNone();
    return;
  }

  if (hand.IsFist() && !fistBumpNeedsExit) {
    RegisterInterest();
    if (!startFistbumpTimer.IsSet()) {
      startFistbumpTimer.Set(timeToStartFistbump);
    } else if (startFistbumpTimer.finished()) {
      StartFistbump();
      // The fist bump runs from the next frame; a handshake timer left from an open hand
      // must not start a second greeting on top of it.
      if (mode != Mode::NONE) return;
    }
  } else {
    // Opening the fist restarts the count: with 0.3 seconds required, two fists of 0.2 do not add
    // up.
    startFistbumpTimer.Clear();
  }

  // Once started, the handshake timer runs on even if the hand closes again.
  if (!hand.IsHandshake() && !startHandshakeTimer.IsSet()) {
    startHandshakeTimer.Clear();
    return;
  }
  RegisterInterest();
  if (startHandshakeTimer.IsSet()) {
    // With `timeToStart` 0.5, a hand opened for 0.1 seconds and then half closed still starts at
    // 0.5 if the other conditions hold. Without a HandShake instance the mode stays NONE and the
    // next frame tries again.
    if (startHandshakeTimer.finished()) StartHandshake();
  } else {
    // The glove shows the pose at once, ahead of the handshake; AbortNone takes it off if the hand
    // leaves first.
    SetGlovePose(true);
    startHandshakeTimer.Set(timeToStart);
  }
}

void HandShakeBone::StepHandshake() {
  HandShake* bird = HandShake::instance.Get();
  if (bird == nullptr || !BirdPerched() || !HandInArea() || !HandFree()) {
    ClearCurrentMode();
    return;
  }
  bird->UpdateHandshake(Component::transform());
}

void HandShakeBone::StepFistbump(const HandHandlerBase& hand) {
  HandShake* bird = HandShake::instance.Get();
  // The null check also covers the call below. A grip of 0.75 is under the 0.8 limit and ends the
  // bump early; otherwise the timer ends it after one second.
  const bool holds = bird != nullptr && hand.GripValue() >= kFistbumpGrip && BirdPerched() && HandInArea() &&
                     HandFree() && !startFistbumpTimer.finished();
  if (holds) {
    bird->UpdateFistbump(Component::transform());
  } else {
    ClearCurrentMode();
  }
}

}  // namespace game
