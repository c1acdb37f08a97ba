/*
 * Connects an item to the brain that carries it. Both ways of taking it, a peck and a hand-over,
 * end in the brain's FinishPickup, while Pickup and LetGo turn the whistle target off and on
 * around the carry. Awake looks up the related components once, and the methods here check them
 * before use, so an item may lack them. An item returned to its pool while carried makes the bird
 * release it.
 */
#include "game/bird/companion/interactables/bird_pickupable_object.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/brain/i_hand_pickup.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/world/farming/regrowable_prefab.h"

namespace game {

void BirdPickupableObject::Describe(engine::TypeBuilder<BirdPickupableObject>& t) {
  t.Field("priority", &BirdPickupableObject::priority);
  t.Field("carryType", &BirdPickupableObject::carryType);
  t.Field("birdHoldTrigger", &BirdPickupableObject::birdHoldTrigger);
  t.Field("retainWorldOrientation", &BirdPickupableObject::retainWorldOrientation);
  t.Field("autoFetchable", &BirdPickupableObject::autoFetchable);
  t.Field("OnPickupExec", &BirdPickupableObject::OnPickupExec);
  t.Field("birdBodyTypeOffsets", &BirdPickupableObject::birdBodyTypeOffsets);
  t.Field("ignoreColliders", &BirdPickupableObject::ignoreColliders);
}

void BirdPickupableObject::Awake() {
  // Null when there is no such component, and then Pickup and LetGo leave the whistle alone.
  whistleTarget = dynamic_cast<engine::Behaviour*>(gameObject()->GetComponent("WhistleTargetFlyTo"));
  regrowable = GetComponent<RegrowablePrefab>();
  pooledPrefab = GetComponent<PooledPrefab>();
  droppable = GetComponent<BirdDroppableObject>();
  if (PooledPrefab* pooled = pooledPrefab.Get()) {
    pooled->OnReturnToPool.Add(engine::CallbackList<>::Callback(this, &BirdPickupableObject::OnReturnedToPool));
  }
}

// Adds a condition to the base's answer: with an active bird its beak and talons must be empty,
// and with no active bird the base alone decides.
bool BirdPickupableObject::CanPeck() const {
  if (!BirdAcceptItem::CanPeck()) return false;
  const FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
  return pet == nullptr || pet->HeldObject() == nullptr;
}

void BirdPickupableObject::OnPeck(bool instant) {
  // Taken from the ground rather than out of the player's hand.
  const IHandPickup* hand = GetComponent<IHandPickup>();
  // Read before the brain takes the item, as taking it may change whether the hand holds it.
  // Without a hand pickup this is false, so no hint is asked for.
  const bool lyingFree = hand != nullptr && !hand->Held();
  BirdAcceptItem::OnPeck(instant);
  if (FlyingPetBrain* pet = FlyingPetBrain::pet.Get()) pet->FinishPickup(this, true);
  // Undone by BirdDroppableObject::DropObject, which sets interpolation again on its body when the
  // item falls.
  if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>())
    rb->SetInterpolation(engine::RigidbodyInterpolation::None);
  if (RegrowablePrefab* regrow = regrowable.Get()) regrow->NotifyRegrower(true);
  if (lyingFree) OnPeckHint(false);
}

// Unlike a peck, a hand-over neither notifies the regrower nor asks for the hint.
void BirdPickupableObject::AcceptItem() {
  BirdAcceptItem::AcceptItem();
  if (FlyingPetBrain* pet = FlyingPetBrain::pet.Get()) pet->FinishPickup(this, true);
}

void BirdPickupableObject::OnPeckHint(bool forced) {
  // On the hand the request is dropped even when forced.
  if (const FlyingPetBrain* pet = FlyingPetBrain::pet.Get(); pet != nullptr && pet->LandedOnHand()) return;
  HintManager::RequestHint(HintManager::BIRDITEMGRAB, forced);
}

void BirdPickupableObject::Pickup() {
  if (engine::Behaviour* whistle = whistleTarget.Get()) whistle->SetEnabled(false);
  if (auto* exec = dynamic_cast<IExec*>(OnPickupExec.Get())) exec->Execute();
}

void BirdPickupableObject::LetGo() {
  if (engine::Behaviour* whistle = whistleTarget.Get()) whistle->SetEnabled(true);
}

void BirdPickupableObject::OnReturnedToPool() {
  // The check keeps an item that returns to its pool from making the bird drop a different one.
  if (FlyingPetBrain* pet = FlyingPetBrain::pet.Get(); pet != nullptr && pet->IsHolding(this)) pet->ReleaseHeldObject();
}

}  // namespace game
