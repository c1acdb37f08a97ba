/*
 * Swaps two child looks of a carried pouch: a pool take shows the closed one, a peck shows the
 * open one. The base class does the actual pickup, and the closed look's active state doubles as
 * the record of whether the pouch was opened before.
 */
#include "game/bird/companion/interactables/bird_pickupable_satchel.h"

#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/core/pools/pooled_prefab.h"

namespace game {

void BirdPickupableSatchel::Describe(engine::TypeBuilder<BirdPickupableSatchel>& t) {
  t.Field("activateOnPickup", &BirdPickupableSatchel::activateOnPickup);
  t.Field("deactivateOnPickup", &BirdPickupableSatchel::deactivateOnPickup);
  t.Field("onPickupEffect", &BirdPickupableSatchel::onPickupEffect);
}

void BirdPickupableSatchel::Awake() {
  // The base runs first and pooledPrefab is read after it. Without a pool nothing resets the
  // looks, so a peck is then for good.
  BirdPickupableObject::Awake();
  if (PooledPrefab* pooled = pooledPrefab.Get()) {
    pooled->OnTakeFromPool.Add(engine::CallbackList<>::Callback(this, &BirdPickupableSatchel::OnTakenFromPool));
  }
}

void BirdPickupableSatchel::OnTakenFromPool() {
  if (engine::GameObject* open = activateOnPickup.Get()) open->SetActive(false);
  if (engine::GameObject* closed = deactivateOnPickup.Get()) closed->SetActive(true);
}

void BirdPickupableSatchel::OnPeck(bool instant) {
  BirdPickupableObject::OnPeck(instant);
  if (engine::GameObject* open = activateOnPickup.Get()) open->SetActive(true);
  // The closed look's state is read before it is switched off below. A second peck finds it off
  // and spawns nothing, as does a satchel with no closed look.
  if (engine::GameObject* closed = deactivateOnPickup.Get()) {
    // The effect only when it changes from its closed look.
    if (closed->activeSelf()) {
      if (GetPooledPrefabBase* effect = onPickupEffect.Get()) effect->Execute();
    }
    closed->SetActive(false);
  }
}

void BirdPickupableSatchel::OnPeckHint(bool forced) {
  // A bird already landed on the hand gets neither hint, even when the request is forced.
  if (const FlyingPetBrain* pet = FlyingPetBrain::pet.Get(); pet != nullptr && pet->LandedOnHand()) return;
  const HintManager::Hints hint = HintManager::instance().IsEnabled(HintManager::BIRDITEMGRAB)
                                      ? HintManager::BIRDITEMGRAB
                                      : HintManager::BIRDITEMDROP;
  HintManager::RequestHint(hint, forced);
}

}  // namespace game
