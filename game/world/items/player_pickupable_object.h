#pragma once
// The minimal pickup: a hand trigger that a grab tool takes into the hand and lets go of. In
// the hand it hangs under the hand's transform and its body is kinematic; let go, it leaves the
// hand and its body falls again. A pickup of an inventory item goes back into the inventory
// from the backpack; the bird's gear marks it worn and takes it out of the inventory. The items
// subsystem replaces it with the pickups and their backpack, release, sale and gamepad-use
// behaviours.

#include <algorithm>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_hand_pickup.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/player/player_state/player_inventory.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/farmable_object.h"

namespace game {

class InventoryItem;

class PlayerPickupableObject : public PlayerHandTrigger, public IHandPickup {
  AERIE_COMPONENT(PlayerPickupableObject, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerPickupableObject>& t) {
    t.Field("body", &PlayerPickupableObject::bodyRef);
    t.Field("canBeCollected", &PlayerPickupableObject::canBeCollected);
    t.Field("releaseTimerOverride", &PlayerPickupableObject::releaseTimerOverride);
    t.Field("skipSwipe", &PlayerPickupableObject::skipSwipe);
    t.Field("dropOnBirdInteraction", &PlayerPickupableObject::dropOnBirdInteraction);
    t.Field("blockHandRaise", &PlayerPickupableObject::blockHandRaise);
    t.Field("OtherPrefabData", &PlayerPickupableObject::OtherPrefabData);
    t.Field("inventoryItemPrefab", &PlayerPickupableObject::inventoryItemPrefab);
    t.Field("OnPickup", &PlayerPickupableObject::onPickupListener);
  }

  // Takes the object into a hand: the grab tool that held it before is told, the object hangs
  // under `newParent` where it is, its body turns kinematic, it leaves the bird's beak and its
  // listeners hear of it.
  virtual void Pickup(PlayerGrabObject* newHolder, engine::Transform* newParent) {
    PlayerGrabObject* previous = holder.Get();
    if (previous != nullptr && previous != newHolder) previous->SwitchPickupHands(this);
    holder = newHolder;
    transform()->SetParent(newParent, true);
    if (engine::Rigidbody* rb = Body()) {
      if (!kinematicInHand) bodyWasKinematic = rb->isKinematic();
      rb->SetIsKinematic(true);
      kinematicInHand = true;
    }
    if (FlyingPetBrain* pet = FlyingPetBrain::pet.Get(); pet != nullptr && pet->IsHolding(gameObject())) {
      pet->ReleaseHeldObject();
    }
    OnPickup.Invoke(this);
    if (auto* sceneListener = dynamic_cast<IPickup*>(onPickupListener.Get())) sceneListener->OnPickup(this);
    // A listener may stop listening while it is told.
    for (size_t i = 0; i < pickupListeners.size();) {
      IHandPickupListener* listener = pickupListeners[i];
      listener->OnPickup(this);
      if (i < pickupListeners.size() && pickupListeners[i] == listener) ++i;
    }
    for (size_t i = 0; i < onPickupNU.size();) {
      IPickup* listener = onPickupNU[i];
      listener->OnPickup(this);
      if (i < onPickupNU.size() && onPickupNU[i] == listener) ++i;
    }
  }

  // Told when the player picks the object up.
  class IPickup {
   public:
    virtual ~IPickup() = default;
    virtual void OnPickup(PlayerPickupableObject* pickup) = 0;
  };
  // The one listener assigned in the scene (an IPickup), told right after OnPickup.
  void SetOnPickup(engine::Object* listener) { onPickupListener = listener; }
  // Listeners added by code, told after OnPickup and the hand-pickup listeners; each is listed
  // once and removes itself before it goes away.
  void SetOnPickupNU(IPickup* listener) {
    if (listener != nullptr && std::find(onPickupNU.begin(), onPickupNU.end(), listener) == onPickupNU.end()) {
      onPickupNU.push_back(listener);
    }
  }
  void RemoveOnPickupNU(IPickup* listener) {
    onPickupNU.erase(std::remove(onPickupNU.begin(), onPickupNU.end(), listener), onPickupNU.end());
  }

  // The object leaves the hand: unparented where it is, its body back as it was before the
  // hand took it, the holder told and the listeners too. Nothing when no hand holds it.
  virtual void LetGo() {
    PlayerGrabObject* previous = holder.Get();
    if (previous == nullptr && !kinematicInHand) return;
    holder.Reset();
    transform()->SetParent(nullptr, true);
    if (engine::Rigidbody* rb = Body(); rb != nullptr && kinematicInHand) rb->SetIsKinematic(bodyWasKinematic);
    kinematicInHand = false;
    if (previous != nullptr) previous->ReleaseHeldObject();
    OnLetGo.Invoke(this);
  }

  // A hand may take it unless that very hand holds it already, the bird sits on that hand or
  // the object refuses to be picked up now.
  bool IsValidInteraction(HandInteraction* h) override {
    const PlayerToolHand* pth = h != nullptr ? h->ToolHand() : nullptr;
    if (pth == nullptr) return false;
    if (const PlayerGrabObject* current = holder.Get(); current != nullptr && current->myHand() == pth) return false;
    if (h->BirdLandedOn()) return false;
    return CanPickup();
  }
  // The grip on it: a hand whose running tool is its grab tool starts taking it; a hand that
  // holds it already does nothing.
  using PlayerHandTrigger::OnHandPressed;
  void OnHandPressed(PlayerToolHand* pth) override {
    PlayerHandTrigger::OnHandPressed(pth);
    if (pth == nullptr) return;
    if (const PlayerGrabObject* current = holder.Get(); current != nullptr && current->myHand() == pth) return;
    if (auto* grab = dynamic_cast<PlayerGrabObject*>(pth->CurrentTool())) grab->StartPickup(this);
  }
  // Pickups answer the grip, not the world-interact button.
  void CheckInput(HandInteraction* h, HandHandlerBase* handler) override { GrabCheckInput(h, handler); }

  // The hand put the object in the backpack: a pickup of an inventory item goes back into the
  // inventory (unless it was taken out of it, and so never left it) and is destroyed; true.
  // A pickup of no item refuses: false.
  virtual bool OnBackpack() {
    const InventoryItem* item = inventoryItemPrefab.Get();
    if (item == nullptr) return false;
    if (!fromInventory) PlayerInventory::instance().AddItem(item, 1, true);
    Destroy();
    return true;
  }
  // Marks the object as taken out of the inventory.
  void CreateFromInventory() { fromInventory = true; }
  // Removes one of its item from the inventory when it was taken out of it.
  void TakeFromInventory() {
    const InventoryItem* item = inventoryItemPrefab.Get();
    if (!fromInventory || item == nullptr) return;
    fromInventory = false;
    PlayerInventory& inventory = PlayerInventory::instance();
    inventory.RemoveItem(inventory.FindItemIndex(item), item, 1);
  }
  // The bird wears it (the items subsystem also stops it being a whip target meanwhile).
  void SetEquipped(bool value) { equipped = value; }
  // The hand released the object: it drops. False when it has no release behaviour.
  virtual bool OnTriggerUp() {
    LetGo();
    return true;
  }
  // Before a release: clears the hand-pose override (this one has none).
  virtual void PrepareForRelease() {}
  // Offers the object to its gamepad-use components; true when one used it (none here).
  virtual bool GamepadUse() { return false; }
  // The object may be taken into a hand now.
  virtual bool CanPickup() const { return canPickup; }
  // A free-moving object (a body that is not kinematic) is caught by a hand that holds the
  // button as it comes by, not only on the press.
  bool InteractOnButtonHeld() const override {
    const engine::Rigidbody* rb = bodyRef ? bodyRef.Get() : GetComponent<engine::Rigidbody>();
    return rb != nullptr && !rb->isKinematic();
  }

  // The pickup's plantable, or none.
  FarmableObject* farmable() { return GetComponent<FarmableObject>(); }
  const FarmableObject* farmable() const { return GetComponent<FarmableObject>(); }

  // A grab tool holds it.
  bool Held() const override { return holder.Get() != nullptr; }
  // The hand holding it lets go.
  void ForceRelease() override { LetGo(); }
  engine::Rigidbody* body() const override { return bodyRef ? bodyRef.Get() : GetComponent<engine::Rigidbody>(); }
  // Picking it up adds it to the player's collection (set by the content for collectables).
  bool CanBeCollected() const override { return canBeCollected; }
  // Dropped by the bird, it may be caught by a hand while it falls; its grab collider grows
  // meanwhile. The items subsystem finishes the catch; the requests are kept.
  void AllowCatch() override { catchAllowed = true; }
  void ScaleUpCollider(float factor) override { colliderScale = factor; }
  void ScaleReturnCollider() override { colliderScale = 1.0f; }
  void AddPickupListener(IHandPickupListener* listener) override {
    if (listener != nullptr &&
        std::find(pickupListeners.begin(), pickupListeners.end(), listener) == pickupListeners.end()) {
      pickupListeners.push_back(listener);
    }
  }
  void RemovePickupListener(IHandPickupListener* listener) override {
    pickupListeners.erase(std::remove(pickupListeners.begin(), pickupListeners.end(), listener), pickupListeners.end());
  }
  // The grab tool that holds it, or none.
  PlayerGrabObject* Holder() const { return holder.Get(); }

  // The scene object of the pool template this pickup was taken from; none when it is not a
  // pooled instance.
  engine::GameObject* MyPrefab() const {
    const PooledPrefab* pooled = GetComponent<PooledPrefab>();
    const PooledPrefab* poolTemplate = pooled != nullptr ? pooled->MyPrefab.Get() : nullptr;
    return poolTemplate != nullptr ? poolTemplate->gameObject() : nullptr;
  }

  // Removes the object: lets go of the hand, then goes back to its pool when it is a pooled
  // instance, else is destroyed.
  void Destroy() override {
    LetGo();
    PooledPrefab* pooled = GetComponent<PooledPrefab>();
    if (pooled != nullptr && pooled->MyPrefab) {
      pooled->ReturnToPool();
    } else {
      engine::Object::Destroy(gameObject());
    }
  }

  // The body the hand makes kinematic: the authored one, else the object's own.
  engine::Rigidbody* Body() {
    if (!bodyRef) bodyRef = GetComponent<engine::Rigidbody>();
    return bodyRef.Get();
  }

  // Authored as "body".
  engine::Ref<engine::Rigidbody> bodyRef;
  bool canBeCollected = false;
  bool catchAllowed = false;
  float colliderScale = 1.0f;
  // Seconds from the release press to the release; below 0 the grab tool's default.
  float releaseTimerOverride = -1.0f;
  bool canPickup = true;
  bool skipSwipe = false;
  bool dropOnBirdInteraction = false;
  bool blockHandRaise = false;
  // For a pickup that is not pooled: the pickup template it was made from.
  engine::Ref<PlayerPickupableObject> OtherPrefabData;
  // The inventory item the pickup stands for, or none.
  engine::Ref<InventoryItem> inventoryItemPrefab;
  // Taken out of the inventory; worn by the bird.
  bool fromInventory = false;
  bool equipped = false;
  engine::Ref<engine::Object> onPickupListener;

  engine::CallbackList<PlayerPickupableObject*> OnPickup;
  engine::CallbackList<PlayerPickupableObject*> OnLetGo;
  // Told after OnPickup; each listener removes itself before it goes away.
  std::vector<IHandPickupListener*> pickupListeners;
  std::vector<IPickup*> onPickupNU;

 private:
  engine::Ref<PlayerGrabObject> holder;
  // The body is kinematic because the hand holds the object, and how it was before.
  bool kinematicInHand = false;
  bool bodyWasKinematic = false;
};

}  // namespace game

// The item kind a pickup stands for (its header reads the pickup's, so it comes after it).
#include "game/world/items/inventory_item.h"  // IWYU pragma: export
