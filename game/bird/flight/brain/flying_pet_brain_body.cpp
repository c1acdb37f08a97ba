// The brain's side of the bird's body: what it carries, what it eats and wears, what its buffs
// give it (with their glow), its health display and the activation of one of the two birds as
// the active pet.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/type_info.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/bird/companion/interactables/bird_droppable_object.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/companion/interactables/sonar_object_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"

#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/flight/brain/i_bird_equipment_manager.h"
#include "game/bird/flight/brain/i_hand_pickup.h"
#include "game/bird/flight/flight_model/fly_behaviour_base.h"
#include "game/bird/flight/targets/fly_to_drop_target.h"
#include "game/bird/flight/targets/i_pet_target.h"
#include "game/core/options/options.h"
#include "game/core/pools/object_destroyer.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/timers/timer_manager.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/effects/damageable_renderer.h"
#include "game/ui/hud/ui_bar_base.h"
#include "game/world/interactables/impact_bomb_base.h"

namespace game {

namespace {

// A carried collectable asks for its hint this long after it was taken, then at this interval.
constexpr float kFirstHeldHintSeconds = 45.0f;
// With the first delay of 45 seconds this asks for hints at about 45, 105 and 165 seconds of
// unbroken carrying.
constexpr float kHeldHintIntervalSeconds = 60.0f;
// The buff glow lasts this long; it fades out over the last quarter second.
constexpr float kBuffGlowSeconds = 0.5f;
// One over the quarter-second fade. Alpha is the remaining time times this rate, clamped to 1, so
// the glow stays full from 0.5 down to 0.25 seconds left and reaches half at 0.125.
constexpr float kBuffGlowFadeRate = 4.0f;
// After an activation onto a plain perch the land-end animation plays this much later.
constexpr float kActivationLandEndDelay = 1.0f;

// Looks the interface up on the whole game object, so the hand pickup may be a different component
// from the one passed in. The result is null when the object has none, and callers have to test
// for that.
IHandPickup* HandPickupOf(const engine::Component* c) {
  return c != nullptr ? c->gameObject()->GetComponent<IHandPickup>() : nullptr;
}

// The hook is installed from outside this class and may be unset, in which case the refresh is
// skipped. The setters below call this whenever a value changes that the whistle's requirements
// may depend on.
void UpdateWhistleRequirements() {
  if (FlyingPetBrain::hooks.updateAllWhistleRequirements != nullptr)
    FlyingPetBrain::hooks.updateAllWhistleRequirements();
}

}  // namespace

// Binds each member to a field name given as a string. Renaming a member does not change its
// string, so data stored under the old name keeps matching only while the string stays as it is.
void FlyingPetBrain::DescribeBody(engine::TypeBuilder<FlyingPetBrain>& t) {
  t.Field("holdObjectBone", &FlyingPetBrain::holdObjectBone);
  t.Field("talonHoldObjectBone", &FlyingPetBrain::talonHoldObjectBone);
  t.Field("meatObj", &FlyingPetBrain::meatObj);
  t.Field("foodSocket", &FlyingPetBrain::foodSocket);
  t.Field("healthBars", &FlyingPetBrain::healthBars);
  t.Field("damageableRenderers", &FlyingPetBrain::damageableRenderers);
  t.Field("equipmentManager", &FlyingPetBrain::equipmentManager);
  t.Field("healthBuffEffects", &FlyingPetBrain::healthBuffEffects);
  t.Field("buffColors", &FlyingPetBrain::buffColors);
  t.Field("healOnTouchEffect", &FlyingPetBrain::healOnTouchEffect);
}

// --- Carrying ---

BirdPickupableObject* FlyingPetBrain::HeldObject() const { return heldObject.Get(); }

// The one place that announces a change of load. The reference is stored first, because the
// whistle hook, the event's listeners and HasBomb below all read it. The hint timer is cleared for
// each change, so time spent carrying the previous object does not count towards the next one's
// hint; it is started again only for a collectable that is not a bomb.
void FlyingPetBrain::SetHeldObject(BirdPickupableObject* pickup) {
  heldObject = pickup;
  UpdateWhistleRequirements();
  OnHeldObjectChanged.Invoke();
  forcedHeldObjectHintTimer.Clear();
  if (pickup == nullptr) return;
  const IHandPickup* hand = HandPickupOf(pickup);
  if (hand != nullptr && hand->CanBeCollected() && !HasBomb()) forcedHeldObjectHintTimer.Set(kFirstHeldHintSeconds);
}

// Read from the component on the carried object rather than kept as a flag, so it follows
// heldObject without any upkeep.
bool FlyingPetBrain::HasBomb() const {
  const BirdPickupableObject* held = HeldObject();
  return held != nullptr && held->GetComponent<ImpactBombBase>() != nullptr;
}

// Accepts either the pickup component or its game object. Another component of the same object
// does not match, and null never counts as held, even with an empty beak.
bool FlyingPetBrain::IsHolding(const engine::Object* obj) const {
  const BirdPickupableObject* held = HeldObject();
  if (held == nullptr || obj == nullptr) return false;
  return obj == held || obj == held->gameObject();
}

// True just for the frame in which FinishPickup sent the bird to the hand. Nothing has to reset
// it, since the next frame count no longer matches.
bool FlyingPetBrain::FetchingThisFrame() const { return fetchFrame == engine::Time::frameCount(); }

// Takes the object from the player if need be, hangs it on the bone for its carry type and may
// send the bird to the left hand with it. Returns true once the object is carried, even if no
// landing target was found to fetch it to, and false when there is nothing to pick up or the bird
// already has a load.
bool FlyingPetBrain::FinishPickup(BirdPickupableObject* pickup, bool allowAutoFetch) {
  if (pickup == nullptr) {
    engine::Debug::LogErrorFormat("FlyingPetBrain {}: told to pick up nothing", name());
    return false;
  }
  // Refused before anything is touched: the player keeps hold of the second object and no change
  // is announced.
  if (HeldObject() != nullptr) return false;

  bool playerHeld = false;
  if (IHandPickup* hand = HandPickupOf(pickup)) {
    // Has to be read before ForceRelease, which ends the hold. Read afterwards, an object taken
    // from the player's hand would look like one found in the world and would be fetched straight
    // back.
    playerHeld = hand->Held();
    hand->ForceRelease();
    // A kinematic body is not moved by gravity or collisions, so the object can follow the bone it
    // is about to be parented to.
    if (engine::Rigidbody* rb = hand->body()) rb->SetIsKinematic(true);
  }
  engine::Collider* birdCollider = GetComponent<engine::Collider>();
  // The object sits right against the bird while carried, so its listed colliders stop colliding
  // with the bird's. ReleaseHeldObject walks the same list to undo this, so the list must not
  // change in between.
  for (const engine::Ref<engine::Collider>& c : pickup->ignoreColliders) {
    if (c) engine::Physics::IgnoreCollision(c.Get(), birdCollider, true);
  }

  SetHeldObject(pickup);

  engine::Transform* bone = nullptr;
  // The animator flag goes with the talon bone. ReleaseHeldObject clears it without looking at the
  // carry type, so a beak carry needs no handling of its own.
  if (pickup->carryType == BirdPickupableObject::TALONS) {
    if (engine::Animator* a = animator.Get()) a->SetBool("heavycarry", true);
    bone = talonHoldObjectBone.Get();
  } else {
    bone = holdObjectBone.Get();
  }
  engine::Transform* carried = pickup->transform();
  if (bone != nullptr) {
    // Keeps the world pose on reparenting. That is what lets retainWorldOrientation work below:
    // when the local rotation is not written, the object still faces the way it did in the world.
    carried->SetParent(bone, true);
  } else {
    engine::Debug::LogErrorFormat("FlyingPetBrain {}: no hold bone for {}; it stays where it is", name(),
                                  pickup->name());
  }

  // Carried out of its scene: unloading that scene must not take it back to its pool.
  if (PooledPrefab* pooled = pickup->GetComponent<PooledPrefab>(); pooled != nullptr && pooled->MyPrefab) {
    if (PrefabPools* pools = PrefabPools::instance()) pools->MoveSceneInstance(pooled->SceneBuildIndex, -1, pooled);
  }

  // The stance indexes the pickup's offsets, and a negative stance or one past the end means no
  // offset. With two offsets, stance 1 takes the second, while stance 2 puts the object at the
  // bone's origin with the default rotation.
  const bool hasOffset =
      birdHandStance >= 0 && static_cast<size_t>(birdHandStance) < pickup->birdBodyTypeOffsets.size();
  const BirdPickupableObject::OffsetData offset =
      hasOffset ? pickup->birdBodyTypeOffsets[static_cast<size_t>(birdHandStance)] : BirdPickupableObject::OffsetData{};
  carried->SetLocalPosition(offset.localPosition);
  if (!pickup->retainWorldOrientation) carried->SetLocalRotation(offset.localRotation);

  // The object now moves with the bird, so the perch should no longer turn the bird towards it,
  // nor should it stay among the objects of interest.
  if (IPerch* perched = Perch()) perched->ForgetTurnToTarget(pickup->transform());
  if (auto* interest = dynamic_cast<IPetTarget*>(pickup)) RemoveInterestObject(interest);
  if (engine::Animator* a = animator.Get(); a != nullptr && !pickup->birdHoldTrigger.empty()) {
    a->SetTrigger(pickup->birdHoldTrigger);
  }
  pickup->Pickup();

  // Fetching needs all four: the object was not in the player's hand, the caller allows it, the
  // pickup permits it and the option is on. The pickup is already complete here, so a missing
  // landing target is logged and the bird simply keeps its load.
  if (!playerHeld && allowAutoFetch && pickup->autoFetchable && Options::GetOption(Options::AUTOFETCH) > 0) {
    FlyToTarget* hand = hooks.leftHandLandingTarget != nullptr ? hooks.leftHandLandingTarget() : nullptr;
    if (hand != nullptr) {
      fetchFrame = engine::Time::frameCount();
      ForceFlyToHandNoAnim(hand);
    } else {
      engine::Debug::LogErrorFormat("FlyingPetBrain {}: no landing target on the left whistle to fetch {} to", name(),
                                    pickup->name());
    }
  }
  return true;
}

// Undoes what FinishPickup set up: collisions, parent, animator flag and the held reference. Does
// nothing with an empty beak, so callers need not check first.
void FlyingPetBrain::ReleaseHeldObject() {
  BirdPickupableObject* held = HeldObject();
  if (held == nullptr) return;
  engine::Collider* birdCollider = GetComponent<engine::Collider>();
  for (const engine::Ref<engine::Collider>& c : held->ignoreColliders) {
    if (c) engine::Physics::IgnoreCollision(c.Get(), birdCollider, false);
  }
  engine::Transform* carried = held->transform();
  engine::Transform* parent = carried->parent();
  // Detaches only from the bird's own bones. If something else has reparented the object
  // meanwhile, its new parent and scale are left alone.
  if (parent != nullptr && (parent == holdObjectBone.Get() || parent == talonHoldObjectBone.Get())) {
    // Moves it under the root of the bird's hierarchy in its current world pose, so it stays where
    // it was carried. The scale is then set to one, so that none taken on from the bone remains.
    carried->SetParent(transform()->root(), true);
    carried->SetLocalScale(engine::Vector3(1, 1, 1));
  }
  // Called while heldObject still refers to the object, so code reached from here still finds it
  // held. The change is announced on the next line.
  held->LetGo();
  SetHeldObject(nullptr);
  if (engine::Animator* a = animator.Get()) a->SetBool("heavycarry", false);
}

// Releases first, so that collisions, parent and animator are restored, then destroys by the most
// specific way there is: the hand pickup, then an ObjectDestroyer, then the plain game object.
void FlyingPetBrain::DestroyHeldObject() {
  BirdPickupableObject* held = HeldObject();
  if (held == nullptr) return;
  // Kept through the release so that the destruction below finds it.
  engine::Ref<BirdPickupableObject> keep = held;
  ReleaseHeldObject();
  // The release has just emptied the reference. It is put back without SetHeldObject, so listeners
  // hear of one change and not of a second pickup.
  heldObject = keep;
  if (IHandPickup* hand = HandPickupOf(held)) {
    hand->Destroy();
  } else if (ObjectDestroyer* destroyer = held->GetComponent<ObjectDestroyer>()) {
    destroyer->DestroyGameobject();
  } else {
    // Destruction takes effect at the end of the frame, so the object is switched off now to
    // vanish at once.
    held->gameObject()->SetActive(false);
    engine::Object::Destroy(held->gameObject());
  }
  heldObject.Reset();
}

// Drops the load where the bird is, at the bird's own velocity. An object without a droppable part
// stays in the beak.
void FlyingPetBrain::DropNow() {
  BirdPickupableObject* held = HeldObject();
  if (held == nullptr || !held->droppable) return;
  // Fetched before the release, together with held, because HeldObject returns null afterwards.
  BirdDroppableObject* droppable = held->droppable.Get();
  ReleaseHeldObject();
  const engine::Rigidbody* rb = body.Get();
  droppable->DropObject(GetComponent<engine::Collider>(), rb != nullptr ? rb->velocity() : engine::Vector3::zero);
}

// Drops the load only if its target type suits the given drop target. On a false return nothing
// has been released, so the caller can go on carrying.
bool FlyingPetBrain::TryDropOn(FlyToDropTarget* flyToDrop, const engine::Vector3& initialVelocity) {
  BirdPickupableObject* held = HeldObject();
  if (held == nullptr || flyToDrop == nullptr || !held->droppable) return false;
  BirdDroppableObject* droppable = held->droppable.Get();
  if (!BirdDroppableObject::DropsOn(droppable->TargetType(), flyToDrop->dropTarget)) return false;
  ReleaseHeldObject();
  droppable->DropObject(GetComponent<engine::Collider>(), initialVelocity);
  const FlyBehaviourBase* follower = flyTo.Get();
  // The bird is sent on only if it was flying to this very target. It then goes to the linked
  // target, or circles over the drop point if there is none; a bird following something else keeps
  // its course.
  if (follower != nullptr && follower->FollowTarget() == flyToDrop) {
    if (FlyToTarget* linked = flyToDrop->LinkedTarget()) {
      RequestFlyToTarget(linked, true);
    } else {
      RequestCircleOver(flyToDrop->transform()->position(), true);
    }
  }
  return true;
}

// --- Eating ---

void FlyingPetBrain::OnEat() {
  lastEatTime = engine::Time::timeSinceLevelLoad();
  if (engine::GameObject* meat = meatObj.Get()) meat->SetActive(true);
}

void FlyingPetBrain::OnEat(PeckTarget* eatObj) {
  lastEatTime = engine::Time::timeSinceLevelLoad();
  if (eatObj != nullptr) {
    if (engine::Transform* socket = foodSocket.Get()) {
      engine::Transform* food = eatObj->transform();
      // Keeps the food's local values, not its world pose, and the next two lines replace them.
      // The food therefore sits exactly in the socket and takes on the socket's scale.
      food->SetParent(socket, false);
      food->SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
      food->SetLocalScale(engine::Vector3(1, 1, 1));
    } else {
      engine::Debug::LogErrorFormat("FlyingPetBrain {}: no food socket for {}", name(), eatObj->name());
    }
  }
  // Raised even when eatObj is null or there is no socket. The overload without an argument does
  // not raise it.
  OnFedEvent.Invoke();
}

// --- Equipment ---

void FlyingPetBrain::Equip(BirdEquipment* equipment) {
  // With this unlock the call is ignored silently. It is tested before the error check, so nothing
  // is logged either.
  if (PlayerInventory::instance().IsUnlocked(PlayerInventory::PREVENT_BIRD_EQUIP)) return;
  IBirdEquipmentManager* manager = EquipmentManager();
  if (manager == nullptr || equipment == nullptr) {
    engine::Debug::LogErrorFormat(
        "FlyingPetBrain {}: cannot equip {}", name(),
        manager == nullptr ? "without an equipment manager (field equipmentManager)" : "nothing");
    return;
  }
  // PostEquip relies on the item being in place already, so the two calls keep this order.
  manager->OnEquip(equipment);
  manager->PostEquip(equipment);
}

void FlyingPetBrain::Unequip(BirdEquipment* equipment) {
  if (IBirdEquipmentManager* manager = EquipmentManager()) manager->OnUnequip(equipment);
}

void FlyingPetBrain::ClearEquipment() {
  if (IBirdEquipmentManager* manager = EquipmentManager()) manager->ClearEquipment();
}

IBirdEquipmentManager* FlyingPetBrain::EquipmentManager() const {
  // The field holds a general reference and the interface is found by a cast, so a component of
  // the wrong type gives null just as an empty field does. Unequip and ClearEquipment then do
  // nothing, while Equip logs it.
  return dynamic_cast<IBirdEquipmentManager*>(equipmentManager.Get());
}

// --- Buffs and abilities ---

void FlyingPetBrain::UpdateBirdBuffs() {
  const BuffableLocalTimers* buffs = buffable.Get();
  // Each ability is worked out afresh from its base, so an expired buff drops out without being
  // undone. Amounts start from 0 and factors from 1: a multiplying discount of 0.8 gives 1 times
  // 0.8, and without any buff the factor stays 1.
  auto calc = [buffs](float base, BuffDefinition::BuffCategory category) {
    return buffs != nullptr ? buffs->Calculate(base, category) : base;
  };
  SonarObjectManager::SetSonarRange(calc(0.0f, BuffDefinition::SONARRADIUS));
  SetDigSpeed(calc(0.0f, BuffDefinition::DIGSPEED));
  // Digging follows from the speed set on the line before, so these two must stay in order.
  SetCanDig(DigSpeed() > 0.0f);
  SetShowCollectables(calc(0.0f, BuffDefinition::SHOWCOLLECTABLES) > 0.0f);
  SetShockProof(calc(0.0f, BuffDefinition::SHOCKPROOF) > 0.0f);
  SetDamageBuff(calc(0.0f, BuffDefinition::DAMAGE));
  SetStealth(calc(1.0f, BuffDefinition::STEALTH));
  const float previousDiscount = StoreDiscount();
  SetStoreDiscount(calc(1.0f, BuffDefinition::DISCOUNT));
  // Raised only on a real change, although this method runs repeatedly. Recalculating with the
  // same buffs gives the same float, so the exact comparison holds.
  if (StoreDiscount() != previousDiscount) OnStoreDiscountChanged.Invoke();
}

bool FlyingPetBrain::CanDig() const { return canDig; }
void FlyingPetBrain::SetCanDig(bool value) {
  canDig = value;
  UpdateWhistleRequirements();
}
float FlyingPetBrain::DigSpeed() const { return digSpeed; }
void FlyingPetBrain::SetDigSpeed(float value) { digSpeed = value; }
bool FlyingPetBrain::ShowCollectables() const { return showCollectables; }
void FlyingPetBrain::SetShowCollectables(bool value) {
  showCollectables = value;
  // Raised on each call, even when the value is unchanged, so listeners must cope with repeats.
  OnShowCollectables.Invoke(value);
}
bool FlyingPetBrain::ShockProof() const { return shockProof; }
void FlyingPetBrain::SetShockProof(bool value) {
  shockProof = value;
  UpdateWhistleRequirements();
}
float FlyingPetBrain::DamageBuff() const { return damageBuff; }
void FlyingPetBrain::SetDamageBuff(float value) {
  damageBuff = value;
  UpdateWhistleRequirements();
}
float FlyingPetBrain::Stealth() const { return stealth; }
void FlyingPetBrain::SetStealth(float value) { stealth = value; }
// Shared by both birds, as it can be read without one.
float FlyingPetBrain::StoreDiscount() { return storeDiscount; }
void FlyingPetBrain::SetStoreDiscount(float value) { storeDiscount = value; }

void FlyingPetBrain::ShowBuffEffects(BuffDefinition::BuffCategory category) {
  const auto index = static_cast<size_t>(category);
  // buffColors is indexed by category, so a list that is too short is logged and shows no effect
  // at all, neither particles nor glow.
  if (category < 0 || index >= buffColors.size()) {
    engine::Debug::LogErrorFormat("FlyingPetBrain {}: no buff colour for category {}", name(),
                                  static_cast<int>(category));
    return;
  }
  buffColor = buffColors[index];
  for (const engine::Ref<engine::ParticleSystem>& ref : healthBuffEffects) {
    engine::ParticleSystem* effect = ref.Get();
    if (effect == nullptr) continue;
    effect->gameObject()->SetActive(true);
    effect->startColor = buffColor;
    effect->Play();
  }
  // Starting the timer is what switches the glow on; UpdateBuffGlow does the drawing. A second
  // buff during a glow replaces the colour and starts the time again.
  buffGlowTimer.Set(kBuffGlowSeconds);
}

void FlyingPetBrain::ShowHealOnTouchEffects() {
  engine::ParticleSystem* effect = healOnTouchEffect.Get();
  if (effect != nullptr && !effect->gameObject()->activeSelf()) effect->gameObject()->SetActive(true);
}

// --- Frame steps ---

void FlyingPetBrain::UpdateHealthDisplay() {
  const BirdDamageable* health = damageable.Get();
  const float damage = health != nullptr ? health->damageTaken() : 0.0f;
  for (const engine::Ref<UIBarBase>& bar : healthBars) {
    if (UIBarBase* b = bar.Get()) b->SetPercent(1.0f - damage);
  }
  for (const engine::Ref<DamageableRenderer>& r : damageableRenderers) {
    if (DamageableRenderer* renderer = r.Get()) renderer->SetPercent(damage);
  }
}

void FlyingPetBrain::UpdateBuffGlow() {
  if (!buffGlowTimer.IsSet()) return;
  engine::Color glow = buffColor;
  glow.a = engine::Mathf::Clamp01(buffGlowTimer.Remaining() * kBuffGlowFadeRate);
  for (const engine::Ref<DamageableRenderer>& r : damageableRenderers) {
    if (DamageableRenderer* renderer = r.Get()) renderer->SetBuffColor(glow);
  }
  // Cleared after the renderers were written. The finishing frame thus still writes alpha 0, and
  // no trace of the glow is left on them once the early return above takes over.
  if (buffGlowTimer.finished()) buffGlowTimer.Clear();
}

void FlyingPetBrain::UpdateHeldObjectHint() {
  // Does nothing while the timer is unset or still running, so it can be called each frame.
  // Setting it again below makes the hint repeat until SetHeldObject clears it.
  if (!forcedHeldObjectHintTimer.SetAndFinished()) return;
  BirdPickupableObject* held = HeldObject();
  if (held == nullptr) {
    forcedHeldObjectHintTimer.Clear();
    return;
  }
  held->OnPeckHint(true);
  forcedHeldObjectHintTimer.Set(kHeldHintIntervalSeconds);
}

// --- Take-off ---

void FlyingPetBrain::OnPreTakeoff() {
  if (LandedOnHand() && hooks.setLeftGlovePreTakeoff != nullptr) hooks.setLeftGlovePreTakeoff(true);
  engine::Animator* a = animator.Get();
  if (BirdPickupableObject* grab = takeoffPickupObject.Get()) {
    if (a != nullptr) a->SetTrigger("pretakeoffpickup");
    // No fetching here: the bird is about to take off and must not be sent to the hand instead.
    // The reference is dropped even if the pickup is refused, so the grab is tried once.
    FinishPickup(grab, false);
    takeoffPickupObject.Reset();
  } else if (a != nullptr) {
    a->SetTrigger("pretakeoff");
  }
  if (LandedAt() != nullptr) {
    if (IPerch* perched = Perch()) perched->SetUseQuickTurn(true);
  }
}

// --- Activation ---

void FlyingPetBrain::RefreshBirdStats() {
  SetFollowerStats(PlayerInventory::instance().IsUnlocked(PlayerInventory::HIGH_BABY_STATS));
}

// Without a position the bird is activated in its current pose, after logging an error. The
// overload that takes a rotation makes the same substitution silently.
void FlyingPetBrain::ActivateBird(engine::Transform* position, FlyToTarget* landTarget) {
  if (position == nullptr) {
    engine::Debug::LogErrorFormat("FlyingPetBrain {}: activated at no position; it stays where it is", name());
    ActivateBird(transform()->position(), transform()->rotation(), landTarget);
    return;
  }
  ActivateBird(position->position(), position->rotation(), landTarget);
}

void FlyingPetBrain::ActivateBird(engine::Transform* position, const engine::Quaternion& rotation,
                                  FlyToTarget* landTarget) {
  ActivateBird(position != nullptr ? position->position() : transform()->position(), rotation, landTarget);
}

// Does the work for the other overloads. The pose is set and the bird made the active pet before
// its object is switched on, so code that runs on activation already sees both. The bird then
// either lands at once on landTarget or takes off and circles over the player's head.
void FlyingPetBrain::ActivateBird(const engine::Vector3& position, const engine::Quaternion& rotation,
                                  FlyToTarget* landTarget) {
  transform()->SetPositionAndRotation(position, rotation);
  pet = this;
  gameObject()->SetActive(true);
  RefreshBirdStats();
  if (landTarget != nullptr) {
    const IPerch* perched = Perch();
    // On a hand target, a bird that does not use finger landings has the target put back under its
    // own parent before landing on it.
    if (IsHandTarget(landTarget) && (perched == nullptr || !perched->UsesFingerLandings())) landTarget->ResetParent();
    ForceLandImmediate(landTarget, std::string(), 0.0f, true, true, false);
    // A perch that names a next target is only a stopover, so no land-end animation is scheduled
    // for it.
    if (FlyToTarget* next = landTarget->flyToAfterReach.Get()) {
      SetFollowerTarget(next, false);
    } else {
      engine::Ref<engine::Transform> perch = landTarget->transform();
      TimerManager::AddTimer(
          kActivationLandEndDelay,
          [this, perch] {
            // A second later the bird may have left or the perch may be gone. The reference turns
            // null when the perch is destroyed, and the comparison rules out another perch.
            if (perch && LandedAt() == perch.Get()) PlayActivationLandEnd();
          },
          this);
    }
  } else {
    gameObject()->SendMessage("OnTakeOff");
    // The bird's own position serves as the circle's centre when there is no rig or head to ask.
    engine::Vector3 head = transform()->position();
    if (IVRModeManager* rig = IVRModeManager::instance()) {
      if (const engine::Transform* h = rig->ActiveConfig().head.Get()) head = h->position();
    }
    RequestCircleOver(head, false);
  }
  UpdateBirdBuffs();
}

void FlyingPetBrain::PlayActivationLandEnd() {
  engine::Transform* perch = LandedAt();
  if (perch == nullptr) return;
  if (const FlyToTarget* target = perch->GetComponent<FlyToTarget>()) {
    // The hand comes first, then the perch's own trigger, then the general land-end triggers. The
    // landed flag below is set in all these cases, and also for a perch without a FlyToTarget.
    if (LandedOnHand()) {
      SetAnimTrigger(landEndHandTriggers);
    } else if (!target->landTrigger.empty()) {
      if (engine::Animator* a = animator.Get()) a->SetTrigger(target->landTrigger);
    } else {
      SetAnimTrigger(landEndTriggers);
    }
  }
  if (engine::Animator* a = animator.Get()) a->SetBool("landed", true);
}

void FlyingPetBrain::DeactivateBird() {
  ReleaseHeldObject();
  if (StrokePet* stroke = strokePet.Get()) stroke->AbortStroke();
  // Activating the other bird first has already made it the pet, and clearing without this test
  // would then leave no active pet.
  if (pet.Get() == this) pet.Reset();
  gameObject()->SetActive(false);
}

// --- Development aids ---
// The bird's damage runs from 0 to 1: a hundred percent is 1.

void FlyingPetBrain::FullHealthBird() {
  if (BirdDamageable* health = damageable.Get()) health->HealDamage(100.0f);
}

void FlyingPetBrain::ZeroHealthBird() {
  // The false leaves the needles out; the variant below passes true to have them stick.
  if (BirdDamageable* health = damageable.Get()) health->TakeDamage(100.0f, false);
}

// Ten hits that stick needles: the bird is exhausted with up to ten needles in it.
void FlyingPetBrain::ZeroHealthBirdFullNeedles() {
  BirdDamageable* health = damageable.Get();
  if (health == nullptr) return;
  for (int i = 0; i < 10; ++i) health->TakeDamage(100.0f, true);
}

}  // namespace game
