#pragma once
// BirdDamageable: the bird's health. The damage runs from 0 (unhurt) to 1 (exhausted); at 1 the
// bird is exhausted (the brain grounds it and refuses most commands) until the damage falls to
// 0.76 or below. Turret hits stick needles into the needle slots on the bird's body; each stuck
// needle holds a floor under healing until the player pulls it out. The brain finds (or adds)
// one on the bird when it is created and runs its frame step. Nothing of it is saved.

#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/bird/flight/brain/i_hand_pickup.h"

namespace game {

class FlyingPetBrain;

class BirdDamageable : public engine::Behaviour, public IHandPickupListener {
  AERIE_COMPONENT(BirdDamageable, engine::Behaviour)

 public:
  // Damage at which the bird is exhausted, and at or below which an exhausted bird recovers.
  static constexpr float kExhaustedDamage = 1.0f;
  static constexpr float kRecoveredDamage = 0.76f;
  // With every needle slot filled, healing stops at this damage.
  static constexpr float kNeedleFloor = 0.8f;
  // Pulling one needle heals this share of full health, split over the slots.
  static constexpr float kNeedlePullHeal = 0.25f;
  // Seconds at full damage before the needle hint is forced.
  static constexpr float kForcedNeedleHintAfter = 30.0f;

  // The bird's damage, from 0 to 1.
  float damageTaken() const { return damage; }
  bool Exhausted() const { return exhausted; }
  // Needles stuck in the bird, including entries whose object was destroyed meanwhile.
  int needleCount() const { return static_cast<int>(currentNeedles.size()); }
  // The oldest stuck needle (its pull-out pickup's object), or none.
  engine::GameObject* GetNeedle() const { return currentNeedles.empty() ? nullptr : currentNeedles.front().Get(); }

  // Hurts the bird by `damageAmount` times its damage resistance (never healing it); with
  // `canAddNeedles` it may stick one more needle in. Reaching full damage exhausts the bird.
  void TakeDamage(float damageAmount, bool canAddNeedles);
  // Heals by `damageAmount`, never below the stuck needles' floor nor above full damage; an
  // exhausted bird healed to the recovery damage recovers.
  void HealDamage(float damageAmount);
  // Sets the damage as given and the stuck needles to `needles` (0 to the slot count); used to
  // carry the health over when the bird changes form.
  void SetDamage(float damageAmount, int needles);
  // Removes every stuck needle and heals the bird completely.
  void ClearAll();
  // A needle came out of the bird: it heals a little, winces and sheds a feather.
  void OnReleaseNeedle(engine::GameObject* needle);
  // A hand took one of the stuck needles.
  void OnPickup(IHandPickup* picked) override;

  // The health's frame step, run by the brain after its commands (at most once a frame):
  // buffed regeneration, the animator's health and the forced needle hint.
  void Update() override;

  // Raised once when the bird becomes exhausted, and once when it recovers.
  engine::CallbackList<> OnBirdExhausted;
  engine::CallbackList<> OnBirdRecovered;

  // The damage (0..1). Written through the calls above; tests set it directly.
  float damage = 0.0f;
  // Real time of the last hit (the health bar shakes after it).
  float lastDamageTime = -99.0f;
  // Worn out: the bird rests and its glows show the hurt colour.
  bool exhausted = false;
  // Seconds spent in a row at full damage.
  float fullDamageFor = 0.0f;
  // The needles stuck in the bird, oldest first.
  std::vector<engine::Ref<engine::GameObject>> currentNeedles;
  int lastUpdateFrame = -1;

 protected:
  // Checks the brain's needle slots and templates once every component is awake.
  void Start() override;
  void OnDestroy() override;

 private:
  FlyingPetBrain* Brain() const;
  int NeedleSlots() const;
  void CheckExhausted();
  void CheckRecovered();
  // Sticks a needle into `slot`; false when the pool has none to give.
  bool AddNeedle(engine::Transform* slot);
  // Takes an effect instance from the pools under the bird's effect parent.
  void SpawnEffect(engine::GameObject* prefab);
  // Stops listening to the needle and destroys it when it still exists.
  void DestroyNeedle(engine::GameObject* needle);
};

}  // namespace game
