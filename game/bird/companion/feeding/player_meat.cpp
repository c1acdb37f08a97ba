/*
 * Moves the bird's interest between the piece in the hand and its thrown counterpart. While the
 * meat is held, PlayerMeat::Update keeps offering it; on release it launches the thrown piece with
 * the hand's motion, clears the tool and swaps the interest. When either piece is pecked,
 * OnThisPecked puts it away, starts a 1.5 s timer and tells the bird, and FinishPeck then ends the
 * interest unless the piece is in use again.
 */
#include "game/bird/companion/feeding/player_meat.h"

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/core/timers/timer_manager.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

void AteMeat() {
  if (FlyingPetBrain* pet = FlyingPetBrain::pet.Get()) pet->OnEat();
}

}  // namespace

void PlayerThrowMeat::Describe(engine::TypeBuilder<PlayerThrowMeat>& t) {
  t.Field("body", &PlayerThrowMeat::body);
  t.Field("_interestedInMeatDist", &PlayerThrowMeat::_interestedInMeatDist);
}

void PlayerThrowMeat::Throw(engine::Vector3 velocity, engine::Vector3 angularVelocity) {
  engine::Transform* t = transform();
  // The local pose is cleared while the piece still has its parent, which puts it exactly at the
  // parent's pose; the detach then keeps that world pose. In the other order it would start at the
  // world origin.
  t->SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
  t->SetParent(nullptr, true);
  gameObject()->SetActive(true);
  if (engine::Rigidbody* rb = body ? body.Get() : GetComponent<engine::Rigidbody>()) {
    rb->SetVelocity(velocity);
    rb->SetAngularVelocity(angularVelocity);
  }
}

void PlayerThrowMeat::OnThisPecked() {
  gameObject()->SetActive(false);
  TimerManager::AddTimer(kMeatEatDuration, TimerManager::Callback(this, &PlayerThrowMeat::FinishPeck), this);
  AteMeat();
}

void PlayerThrowMeat::FinishPeck() {
  // An active piece has been thrown again since the bite, so it stays an interest.
  if (!gameObject()->activeSelf()) FlyingPetBrain::RemoveInterestObject(this);
}

void PlayerMeat::Describe(engine::TypeBuilder<PlayerMeat>& t) {
  t.Field("_interestedInMeatDist", &PlayerMeat::_interestedInMeatDist);
  t.Field("handAnim", &PlayerMeat::handAnim);
  t.Field("throwMeat", &PlayerMeat::throwMeat);
}

HandAnimator* PlayerMeat::Anim() const {
  if (HandAnimator* anim = handAnim.Get()) return anim;
  const PlayerToolHand* hand = myHand();
  return hand != nullptr ? hand->Anim() : nullptr;
}

void PlayerMeat::Awake() {
  InitializeTool();
  // Without its thrown piece the meat stays in the hand when the trigger is let go.
  if (!throwMeat)
    engine::Debug::LogErrorFormat("PlayerMeat {}: throwMeat is not set; the meat cannot be thrown", name());
}

void PlayerMeat::StartTool() {
  // There is one thrown piece for each piece in the hand, so drawing meat again takes back the one
  // thrown before.
  if (PlayerThrowMeat* thrown = throwMeat.Get()) thrown->gameObject()->SetActive(false);
  PlayerHandTool::StartTool();
  if (HandAnimator* anim = Anim()) anim->SetMeat(true);
}

void PlayerMeat::StopTool() {
  PlayerHandTool::StopTool();
  if (HandAnimator* anim = Anim()) anim->SetMeat(false);
}

void PlayerMeat::Update() {
  PlayerToolHand* hand = myHand();
  const HandHandlerBase* handler = hand != nullptr ? hand->handHandler() : nullptr;
  PlayerThrowMeat* thrown = throwMeat.Get();
  const bool released = handler != nullptr && handler->TriggerUp();
  // A peck under way, a trigger not just released, a missing handler or a missing thrown piece
  // each keep the meat in the hand and the interest on it.
  if (gettingPecked || !released || thrown == nullptr) {
    FlyingPetBrain::AddInterestObject(this);
    if (thrown != nullptr) FlyingPetBrain::RemoveInterestObject(thrown);
    return;
  }
  // Gives Throw the hand piece's pose to start from.
  thrown->transform()->SetParent(transform(), false);
  thrown->Throw(handler->velocity(), handler->angularVelocity());
  hand->ClearTool();
  FlyingPetBrain::RemoveInterestObject(this);
  FlyingPetBrain::AddInterestObject(thrown);
}

void PlayerMeat::OnThisPecked() {
  // Set before the tool is cleared, so Update cannot throw a piece the bird already has.
  gettingPecked = true;
  if (PlayerToolHand* hand = myHand()) hand->ClearTool();
  TimerManager::AddTimer(kMeatEatDuration, TimerManager::Callback(this, &PlayerMeat::FinishPeck), this);
  AteMeat();
}

void PlayerMeat::FinishPeck() {
  gettingPecked = false;
  if (!gameObject()->activeSelf()) FlyingPetBrain::RemoveInterestObject(this);
}

// The brain's interest list is static and outlives this piece, so the entry must go with it.
void PlayerMeat::OnDestroy() { FlyingPetBrain::RemoveInterestObject(this); }

void PlayerMeatTrigger::HandEntered() {
  PlayerToolTrigger::HandEntered();
  if (engine::Animator* anim = pouchAnim.Get()) anim->CrossFade("pouchopen", 0.1f);
}

void PlayerMeatTrigger::HandLeft() {
  PlayerToolTrigger::HandLeft();
  if (engine::Animator* anim = pouchAnim.Get()) anim->CrossFade("pouchclose", 0.1f);
}

}  // namespace game
