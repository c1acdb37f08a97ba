/*
 * Plays greetings on the current bird's animator: a handshake is a bool held until
 * ClearCurrentMode, a fist bump a one-shot trigger. StartHandshake comes first, UpdateHandshake
 * then feeds in the hand's position, and ClearCurrentMode releases the pose. `mode` remembers
 * whether the pose is held, while enabling or a pet switch decides which component is `instance`.
 */
#include "game/bird/companion/perching/hand_shake.h"

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "game/bird/companion/perching/hand_shake_area.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

namespace game {

namespace {

engine::Animator* BirdAnimator() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  return bird != nullptr ? bird->Anim() : nullptr;
}

}  // namespace

void HandShake::Describe(engine::TypeBuilder<HandShake>& t) { t.Field("anim", &HandShake::anim); }

void HandShake::OnEnable() { instance = this; }

void HandShake::OnDisable() {
  // The hand can no longer end a handshake through this component: end its pose here.
  if (mode == HandShakeBone::Mode::HANDSHAKE) ClearCurrentMode();
  if (instance.Get() == this) instance.Reset();
}

void HandShake::OnPetSwitch() {
  // An inactive bird's component can be told of the switch too and must not take over.
  if (gameObject()->activeInHierarchy()) instance = this;
}

void HandShake::StartHandshake(engine::Transform*) {
  if (engine::Animator* a = BirdAnimator()) a->SetBool("handshakelock", true);
  mode = HandShakeBone::Mode::HANDSHAKE;
}

void HandShake::StartFistbump(engine::Transform*) {
  // `mode` stays as it is, because a trigger leaves no pose for ClearCurrentMode to release.
  if (engine::Animator* a = BirdAnimator()) a->SetTrigger("motionfistbump");
}

void HandShake::ClearCurrentMode() {
  if (mode == HandShakeBone::Mode::HANDSHAKE) {
    if (engine::Animator* a = BirdAnimator()) a->SetBool("handshakelock", false);
  }
  mode = HandShakeBone::Mode::NONE;
}

void HandShake::UpdateHandshake(engine::Transform* hand) {
  const HandShakeArea* area = HandShakeArea::instance.Get();
  if (area == nullptr || hand == nullptr || !area->HasVolume()) return;
  engine::Animator* a = BirdAnimator();
  if (a == nullptr) return;
  const engine::Vector3 p = area->GetNormalizedPoint(hand->position());
  a->SetFloat("handshakeLR", p.x);
  a->SetFloat("handshakeUD", p.y);
  a->SetFloat("handshakeFB", p.z);
}

void HandShake::UpdateFistbump(engine::Transform*) {}

}  // namespace game
