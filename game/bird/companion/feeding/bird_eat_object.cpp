/*
 * Takes food from being offered to being swallowed. Start, or a take from the pool, registers the
 * food with the brain and starts the settling timer; both peck checks then go through EatGates.
 * OnPeck sets the finish time and enables the component, and Update waits for that time, applies
 * the buffs through OnSwallow and removes the food. gettingPecked, set by OnPeck, bars a second
 * peck until a return to the pool clears it.
 */
#include "game/bird/companion/feeding/bird_eat_object.h"

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/timers/timer_manager.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/damage/buffable_local_timers.h"
#include "game/story/trophies/trophy_manager.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

void BirdEatObject::Describe(engine::TypeBuilder<BirdEatObject>& t) {
  t.Field("buffs", &BirdEatObject::buffs);
  t.Field("pickupObject", &BirdEatObject::pickupObject);
  t.Field("isCraftedFood", &BirdEatObject::isCraftedFood);
  t.Field("triggerToDisable", &BirdEatObject::triggerToDisable);
  t.Field("colliderToDisable", &BirdEatObject::colliderToDisable);
  t.Field("OnEat", &BirdEatObject::OnEat);
  t.Field("peckOnHandOnly", &BirdEatObject::peckOnHandOnly);
  t.Field("overridePeckRange", &BirdEatObject::overridePeckRange);
  t.Field("prioritize", &BirdEatObject::prioritize);
  t.Field("minPeckTime", &BirdEatObject::minPeckTime);
}

void BirdEatObject::Start() {
  minPeckTimer.Set(minPeckTime);
  FlyingPetBrain::AddInterestObject(this);
  // Update is wanted only between peck and swallow. Left enabled, it would find finishEatTime
  // still at 0 and swallow the food at once.
  SetEnabled(false);
  PooledPrefab* pooled = GetComponent<PooledPrefab>();
  if (pooled != nullptr && pooled->MyPrefab) {
    pooled->OnTakeFromPool.Add(engine::CallbackList<>::Callback(this, &BirdEatObject::OnTakenFromPool));
    pooled->OnReturnToPool.Add(engine::CallbackList<>::Callback(this, &BirdEatObject::OnReturnedToPool));
  }
}

void BirdEatObject::OnTakenFromPool() {
  minPeckTimer.Set(minPeckTime);
  FlyingPetBrain::AddInterestObject(this);
}

void BirdEatObject::OnReturnedToPool() {
  FlyingPetBrain::RemoveInterestObject(this);
  gettingPecked = false;
}

bool BirdEatObject::InHandAllowPeck() const {
  const PlayerPickupableObject* pickup = pickupObject.Get();
  if (pickup == nullptr || !pickup->Held()) return true;
  // With no mode manager, food held in a hand counts as not peckable.
  const IVRModeManager* vr = IVRModeManager::instance();
  return vr != nullptr && vr->MotionMode();
}

// The gates shared by motion controls and gamepad. With no active bird the held-object gate
// passes, but food marked peckOnHandOnly is refused.
bool BirdEatObject::EatGates() const {
  if (!PeckTarget::CanPeck() || !minPeckTimer.finished() || gettingPecked) return false;
  const FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
  if (pet != nullptr && pet->HeldObject() != nullptr) return false;
  return !peckOnHandOnly || (pet != nullptr && pet->LandedOnHand());
}

bool BirdEatObject::CanPeck() const { return InHandAllowPeck() && EatGates(); }

bool BirdEatObject::CanPeckGamepad() const { return EatGates(); }

void BirdEatObject::OnPeck(bool instant) {
  PeckTarget::OnPeck(instant);
  if (engine::Collider* c = triggerToDisable.Get()) c->SetEnabled(false);
  if (engine::Collider* c = colliderToDisable.Get()) c->SetEnabled(false);
  PlayerPickupableObject* pickup = pickupObject.Get();
  if (pickup != nullptr) {
    if (engine::Rigidbody* rb = pickup->Body()) rb->SetIsKinematic(true);
    pickup->LetGo();
  }
  gettingPecked = true;
  if (FlyingPetBrain* pet = FlyingPetBrain::pet.Get()) pet->OnEat(this);
  SetEnabled(true);
  // A peck at level time 12.0 gives 13.5, the time Update compares against.
  finishEatTime = engine::Time::timeSinceLevelLoad() + kEatDuration;
  if (pickup != nullptr) pickup->canPickup = false;
  if (isCraftedFood) TrophyManager::AwardTrophy(TrophyManager::BIRDFEDCRAFTEDFOOD);
  for (const engine::Ref<engine::Object>& entry : OnEat) {
    if (auto* exec = dynamic_cast<IExec*>(entry.Get())) exec->Execute();
  }
}

void BirdEatObject::Update() {
  if (engine::Time::timeSinceLevelLoad() < finishEatTime) return;
  // Turned off before the swallow, so an object that outlives this call does not have its buffs
  // applied again on the next frame.
  SetEnabled(false);
  OnSwallow();
  if (PlayerPickupableObject* pickup = pickupObject.Get()) {
    pickup->Destroy();
  } else {
    gameObject()->SetActive(false);
    engine::Object::Destroy(gameObject());
  }
}

// Without a bird or its timers no buff is applied, and that is logged only when the food had buffs
// to lose.
void BirdEatObject::OnSwallow() {
  FlyingPetBrain* pet = FlyingPetBrain::pet.Get();
  BuffableLocalTimers* timers = pet != nullptr ? pet->buffable.Get() : nullptr;
  if (timers == nullptr) {
    if (!buffs.empty()) {
      engine::Debug::LogErrorFormat("BirdEatObject {}: no bird buff timers for its {} buffs", name(), buffs.size());
    }
    return;
  }
  for (const CompleteBuffDefinition& buff : buffs) timers->AddTimedBuff(buff.category, buff.definition, buff.time);
  // The glow takes its category from the first buff, so the list must not be empty here.
  if (!buffs.empty()) {
    pet->UpdateBirdBuffs();
    pet->ShowBuffEffects(buffs.front().category);
  }
}

void BirdEatDisplayObject::Awake() { gameObject()->SetActive(false); }

void BirdEatDisplayObject::OnEnable() {
  TimerManager::AddTimer(duration, static_cast<TimerManager::ITimerAction*>(this), this);
}

void BirdEatDisplayObject::OnTimer() {
  // The prop may already have been hidden by other means before its timer ran out.
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

}  // namespace game
