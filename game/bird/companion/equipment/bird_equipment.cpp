/*
 * Carries a piece of gear from being on offer to being worn and back. OnPeck takes the item from
 * the inventory and hands the gear to the active bird; Equipped applies the worn state, with its
 * buffs, colliders, animator flag, wiring and optional timer, and Unequipped reverses it. For worn
 * gear, a pickup by hand, the timer running out and a return to the pool all end in Unequipped.
 * The interestAdded and buffsAdded flags keep those two steps from being applied twice.
 */
#include "game/bird/companion/equipment/bird_equipment.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/equipment/bird_material_set.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/player/player_state/player_inventory.h"
#include "game/world/items/inventory_item.h"

namespace game {

namespace {

// InventoryItemName returns a reference, so the empty fallback has to outlive the call.
const std::string kNoName;

bool EquipPrevented() { return PlayerInventory::instance().IsUnlocked(PlayerInventory::PREVENT_BIRD_EQUIP); }

}  // namespace

void BirdEquipment::Describe(engine::TypeBuilder<BirdEquipment>& t) {
  t.Field("buffs", &BirdEquipment::buffs);
  t.Field("pickupObject", &BirdEquipment::pickupObject);
  t.Field("disableOnEquip", &BirdEquipment::disableOnEquip);
  t.Field("disableOnEquip2", &BirdEquipment::disableOnEquip2);
  t.Field("materialSet", &BirdEquipment::materialSet);
  t.Field("OnPostEquip", &BirdEquipment::OnPostEquip);
  t.Field("OnEquipped", &BirdEquipment::OnEquipped);
  t.Field("OnUnequipped", &BirdEquipment::OnUnequipped);
  t.Field("socketType", &BirdEquipment::socketType);
  t.Field("equipBool", &BirdEquipment::equipBool);
  t.Field("equipTrigger", &BirdEquipment::equipTrigger);
  t.Field("excludeStrokeTriggers", &BirdEquipment::excludeStrokeTriggers);
  t.Field("addedStrokeTriggers", &BirdEquipment::addedStrokeTriggers);
  t.Field("autoUnequipTime", &BirdEquipment::autoUnequipTime);
}

// --- Lifecycle ---

void BirdEquipment::Awake() {
  // A pickup set in the scene wins; otherwise the one on this object is used.
  if (!pickupObject) pickupObject = GetComponent<PlayerPickupableObject>();
  UnequipAction = TimerManager::Callback(this, &BirdEquipment::TimedUnequip);
}

void BirdEquipment::Start() {
  whistleTarget = GetComponent<WhistleTargetFlyTo>();
  // Gear can already be worn before Start runs, and then it must not be offered to the bird or
  // answer the whistle.
  if (!equipped) AddInterest();
  SetWhistleTarget(!equipped);
  SetEnabled(false);
  if (PlayerPickupableObject* pickup = Pickup()) pickup->SetOnPickup(this);
  pooledPrefab = GetComponent<game::PooledPrefab>();
  if (game::PooledPrefab* pooled = pooledPrefab.Get()) {
    pooled->OnReturnToPool.Add(engine::CallbackList<>::Callback(this, &BirdEquipment::OnReturnedToPool));
  }
}

void BirdEquipment::OnDestroy() {
  if (game::PooledPrefab* pooled = pooledPrefab.Get()) {
    pooled->OnReturnToPool.Remove(engine::CallbackList<>::Callback(this, &BirdEquipment::OnReturnedToPool));
  }
  if (autoUnequipTime > 0.0f) TimerManager::RemoveTimer(UnequipAction);
  BirdAcceptItem::OnDestroy();
}

FlyingPetBrain* BirdEquipment::Brain() const {
  // The wearer's own bird comes first, so buffs and animator changes reach the bird that has the
  // gear on even when another one is the active pet.
  if (const BirdEquipmentManager* manager = wearer.Get()) {
    if (FlyingPetBrain* own = manager->GetComponentInParent<FlyingPetBrain>()) return own;
  }
  return FlyingPetBrain::pet.Get();
}

game::PooledPrefab* BirdEquipment::PooledPrefab() const {
  // Before Start has filled the field, the component is looked up on the object instead.
  return pooledPrefab ? pooledPrefab.Get() : GetComponent<game::PooledPrefab>();
}

BirdEquipmentManager* BirdEquipment::Wearer() const { return wearer.Get(); }

void BirdEquipment::SetWearer(BirdEquipmentManager* manager) { wearer = manager; }

const std::string& BirdEquipment::InventoryItemName() const {
  const PlayerPickupableObject* pickup = Pickup();
  const InventoryItem* item = pickup != nullptr ? pickup->inventoryItemPrefab.Get() : nullptr;
  return item != nullptr ? item->name() : kNoName;
}

// --- Sockets ---

BirdEquipment::BirdEquipSocket BirdEquipment::GetSocket(int /*index*/) const { return socketType; }

engine::Transform* BirdEquipment::GetTransform(int /*index*/) const { return transform(); }

// --- Pecking ---

bool BirdEquipment::CanPeck() const {
  if (!BirdAcceptItem::CanPeck() || equipped || EquipPrevented()) return false;
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird != nullptr && bird->HeldObject() != nullptr) return false;
  // Unequipped starts this timer, so gear just taken off cannot be pecked straight back on.
  return interestUnequipTimer.UnsetOrFinished();
}

void BirdEquipment::OnPeck(bool instant) {
  // The grab tool hands gear over without asking CanPeck: while equipping is prevented the
  // gear stays in the hand and in the inventory.
  if (EquipPrevented()) return;
  // Equipped reads this to leave out the equip animation; it holds only for the length of this
  // call and is reset at the end.
  instantEquip = instant;
  BirdAcceptItem::OnPeck(instant);
  equipped = true;
  if (PlayerPickupableObject* pickup = Pickup()) {
    pickup->TakeFromInventory();
    pickup->LetGo();
  }
  if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->Equip(this);
  RemoveInterest();
  instantEquip = false;
}

void BirdEquipment::AcceptItem() {
  if (EquipPrevented()) return;
  OnPeck(false);
}

void BirdEquipment::OnPickup(PlayerPickupableObject* /*pickup*/) {
  // Worn gear taken by hand leaves the bird first. Unequipped gets false because the item is going
  // to the hand, not to the backpack.
  if (equipped) {
    if (FlyingPetBrain* bird = Brain()) bird->Unequip(this);
    Unequipped(false);
  }
  AddInterest();
}

// --- Worn and taken off ---

void BirdEquipment::Equipped() {
  AddBuffs();
  RemoveInterest();
  PlayerPickupableObject* pickup = Pickup();
  if (pickup != nullptr) pickup->SetEquipped(true);
  equipped = true;
  if (pickup != nullptr) {
    pickup->ScaleReturnCollider();
    if (engine::Rigidbody* rb = pickup->body()) rb->SetIsKinematic(true);
  }
  SetWorn(true);
  FlyingPetBrain* bird = Brain();
  if (engine::Animator* anim = bird != nullptr ? bird->Anim() : nullptr) {
    if (!equipBool.empty()) anim->SetBool(equipBool, true);
    // The trigger is left out for an instant equip and while the bird is still pecking this very
    // piece; the bool above is set in either case.
    if (!equipTrigger.empty() && !instantEquip && bird->CurrentlyPecking() != this) anim->SetTrigger(equipTrigger);
  }
  SetWhistleTarget(false);
  RunWiring(OnEquipped.Get(), true);
  // A time of 0 or less means the gear stays on until something takes it off.
  if (autoUnequipTime > 0.0f) {
    TimerManager::AddTimer(autoUnequipTime, UnequipAction, this);
    autoUnequipTimerExpired = false;
  }
}

void BirdEquipment::TimedUnequip() {
  // Tells Unequipped that the timer has already fired, so it does not try to remove it.
  autoUnequipTimerExpired = true;
  if (FlyingPetBrain* bird = Brain()) bird->Unequip(this);
  Unequipped(true);
}

void BirdEquipment::Unequipped(bool returnToBackpack) {
  if (autoUnequipTime > 0.0f && !autoUnequipTimerExpired) TimerManager::RemoveTimer(UnequipAction);
  PlayerPickupableObject* pickup = Pickup();
  if (pickup != nullptr) pickup->SetEquipped(false);
  equipped = false;
  RemoveBuffs();
  if (pickup != nullptr) {
    if (returnToBackpack) {
      pickup->OnBackpack();
    } else if (!pickup->Held()) {
      pickup->ScaleUpCollider(1.0f);
    }
  }
  SetWorn(false);
  // No peck delay is started while time is stopped.
  if (engine::Time::timeScale() > 0.0f) interestUnequipTimer.Set(kInterestUnequipTime);
  FlyingPetBrain* bird = Brain();
  if (engine::Animator* anim = bird != nullptr ? bird->Anim() : nullptr; anim != nullptr && !equipBool.empty()) {
    anim->SetBool(equipBool, false);
  }
  SetWhistleTarget(true);
  RunWiring(OnUnequipped.Get(), false);
}

void BirdEquipment::PostEquip() {
  // The cast gives null for an unset reference or an object that is not an IExec, and then nothing
  // runs.
  if (auto* exec = dynamic_cast<IExec*>(OnPostEquip.Get())) exec->Execute();
}

void BirdEquipment::OnReturnedToPool() {
  // Done before the equipped check, so pooled gear is withdrawn from the birds' interest whether
  // or not it was worn.
  RemoveInterest();
  if (!equipped) return;
  engine::Debug::LogError("Returning equipped BirdEquipment to pool", this);
  // Still in a bird's sockets, the pool could hand this very instance out again while the
  // bird wears it: take it off that bird once, its item back into the inventory. The pool
  // has it already, so the backpack's return to the pool changes nothing.
  if (BirdEquipmentManager* manager = wearer.Get()) manager->OnUnequip(this);
  Unequipped(true);
}

// --- Helpers ---

void BirdEquipment::AddInterest() {
  if (interestAdded) return;
  FlyingPetBrain::AddInterestObject(this);
  interestAdded = true;
}

void BirdEquipment::RemoveInterest() {
  FlyingPetBrain::RemoveInterestObject(this);
  interestAdded = false;
}

void BirdEquipment::AddBuffs() {
  if (buffsAdded) return;
  // Set before the timers are looked up, so a repeated call neither adds the buffs twice nor logs
  // the error again.
  buffsAdded = true;
  FlyingPetBrain* bird = Brain();
  BuffableLocalTimers* timers = bird != nullptr ? bird->buffable.Get() : nullptr;
  if (timers == nullptr) {
    if (!buffs.empty()) {
      engine::Debug::LogError(
          fmt::format("BirdEquipment '{}': the bird has no buffable timers; its buffs are not added", name()), this);
    }
    return;
  }
  for (const CompleteBuffDefinition& buff : buffs) timers->AddBuff(buff.category, buff.definition);
  bird->UpdateBirdBuffs();
}

void BirdEquipment::RemoveBuffs() {
  if (!buffsAdded) return;
  buffsAdded = false;
  // The bird is looked up afresh, so Brain must still lead to the bird that got the buffs for them
  // to come off it.
  FlyingPetBrain* bird = Brain();
  BuffableLocalTimers* timers = bird != nullptr ? bird->buffable.Get() : nullptr;
  if (timers == nullptr) return;
  for (const CompleteBuffDefinition& buff : buffs) timers->RemoveBuff(buff.category, buff.definition);
  bird->UpdateBirdBuffs();
}

void BirdEquipment::SetWorn(bool worn) {
  for (const engine::Ref<engine::Collider>& c : disableOnEquip) {
    if (c) c->SetEnabled(!worn);
  }
  for (const engine::Ref<engine::Behaviour>& b : disableOnEquip2) {
    if (b) b->SetEnabled(!worn);
  }
}

void BirdEquipment::SetWhistleTarget(bool on) {
  if (WhistleTargetFlyTo* whistle = whistleTarget.Get()) whistle->SetEnabled(on);
}

void BirdEquipment::RunWiring(engine::Object* wiring, bool equipped) {
  // IEquip is tried first because such an object also has an Execute, as the bell does; a plain
  // IExec is run the same way for both directions.
  if (auto* equip = dynamic_cast<IEquip*>(wiring)) {
    if (equipped) {
      equip->Equipped();
    } else {
      equip->Unequipped();
    }
  } else if (auto* exec = dynamic_cast<IExec*>(wiring)) {
    exec->Execute();
  }
}

// --- Stroke animations ---

void BirdEquipment::AddExtraStrokeData(std::vector<StrokePet::StrokeData>& list) const {
  for (const StrokePet::StrokeData& added : addedStrokeTriggers) {
    // Triggers are the key and the entry already in the list wins: a list of a, b with b, c added
    // becomes a, b, c, with the old b unchanged.
    const bool present = std::any_of(list.begin(), list.end(),
                                     [&added](const StrokePet::StrokeData& d) { return d.trigger == added.trigger; });
    if (!present) list.push_back(added);
  }
}

void BirdEquipment::RemoveExcludedStrokeData(std::vector<StrokePet::StrokeData>& list) const {
  for (const std::string& excluded : excludeStrokeTriggers) {
    // Going from the end makes the swap below safe: the entry moved into slot i comes from a
    // higher index and was already checked. Excluding x from x, a, x first drops the last x, keeps
    // a, then moves a into slot 0, leaving just a. The order of the remaining entries may change,
    // as x, a, b becomes b, a.
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i].trigger != excluded) continue;
      // The last entry is simply popped, which avoids assigning it to itself.
      if (i + 1 != list.size()) list[i] = list.back();
      list.pop_back();
    }
  }
}

}  // namespace game
