/*
 * Heals the active bird in two ways that share one lookup of the bird and its health. Update turns
 * the salve's speed into a healing rate through a curve, while ApplyHeal gives a flat rate
 * whenever it is called, whether or not the component is enabled. The trigger callbacks switch the
 * component, and so Update, on and off.
 */
#include "game/bird/companion/health/bird_heal_on_touch.h"

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/vr_services/vr_services.h"

namespace game {
namespace {

// The brain is written out even when its health is missing, so callers need test only the returned
// health: if that is non-null, the brain is too.
BirdDamageable* ActiveBirdHealth(FlyingPetBrain** brain) {
  FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
  if (brain != nullptr) *brain = pet;
  return pet != nullptr ? pet->damageable.Get() : nullptr;
}

bool IsBird(const engine::Collider* other) {
  return other != nullptr && other->GetComponentInParent<FlyingPetBrain>() != nullptr;
}

}  // namespace

void BirdHealOnTouch::Describe(engine::TypeBuilder<BirdHealOnTouch>& t) {
  t.Field("healRateCurve", &BirdHealOnTouch::healRateCurve);
  t.Field("gamepadHealRate", &BirdHealOnTouch::gamepadHealRate);
}

void BirdHealOnTouch::ApplyHeal() {
  FlyingPetBrain* brain = nullptr;
  BirdDamageable* health = ActiveBirdHealth(&brain);
  if (health == nullptr) return;
  brain->ShowHealOnTouchEffects();
  health->HealDamage(gamepadHealRate * engine::Time::deltaTime());
}

void BirdHealOnTouch::Awake() { SetEnabled(false); }

// Starts the measurement afresh; otherwise the first Update would count the whole way travelled
// while disabled as one frame's movement.
void BirdHealOnTouch::OnEnable() { lastPos = transform()->position(); }

void BirdHealOnTouch::Update() {
  const engine::Vector3 position = transform()->position();
  const float dt = engine::Time::deltaTime();
  // With a frame time of zero the speed would be a division by zero.
  if (dt > 0.0f) {
    // Moving 0.02 m in a frame of 0.01 s gives a speed of 2; the curve's rate at 2, times 0.01, is
    // healed in this frame.
    const float speed = engine::Vector3::Distance(lastPos, position) / dt;
    const float rate = healRateCurve.Evaluate(speed);
    FlyingPetBrain* brain = nullptr;
    BirdDamageable* health = ActiveBirdHealth(&brain);
    // A stuck needle keeps the salve from working until it is pulled.
    if (health != nullptr && health->needleCount() == 0) {
      brain->ShowHealOnTouchEffects();
      health->HealDamage(rate * dt);
    }
  }
  // Stored even when nothing was healed, so movement made while a needle was stuck is not counted
  // once it is out.
  lastPos = position;
}

void BirdHealOnTouch::OnTriggerEnter(engine::Collider* other) {
  const IVRModeManager* vr = IVRModeManager::instance();
  if (IsBird(other) && vr != nullptr && vr->MotionMode()) SetEnabled(true);
}

void BirdHealOnTouch::OnTriggerExit(engine::Collider* other) {
  if (IsBird(other)) SetEnabled(false);
}

}  // namespace game
