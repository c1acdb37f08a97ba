/*
 * Update works as a small state machine held in two timers: neither set means waiting, flightTimer
 * set means a flight is being counted, restTimer set means the follower is held off. Each frame
 * settles the menu flag first, then a running rest, then the exempt target, then sight and flight.
 * Every end of a rest goes through EndRest, whether the timer, the menu or OnDisable causes it. An
 * unlock takes that last path, by disabling the component.
 */
#include "game/bird/flight/flight_model/baby_bird_flight_limiter.h"

#include "engine/math/random.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/physics.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/player_state/player_inventory.h"

namespace game {

namespace {
// The flag is static and outlives any one world, so a reset hook clears it; the constant exists
// only to run the registration at start-up.
const int resetHook = engine::World::AddResetHook([] { BabyBirdFlightLimiter::MainMenuBlocking = false; });
}  // namespace

void BabyBirdFlightLimiter::Describe(engine::TypeBuilder<BabyBirdFlightLimiter>& t) {
  t.Field("maxFlightSeconds", &BabyBirdFlightLimiter::maxFlightSeconds);
  t.Field("restTimeMin", &BabyBirdFlightLimiter::restTimeMin);
  t.Field("restTimeMax", &BabyBirdFlightLimiter::restTimeMax);
  t.Field("flyManeuvers", &BabyBirdFlightLimiter::flyManeuvers);
  t.Field("flyTo", &BabyBirdFlightLimiter::flyTo);
  t.Field("lineOfSightCheck", &BabyBirdFlightLimiter::lineOfSightCheck);
}

void BabyBirdFlightLimiter::Start() {
  if (!subscribed_) {
    PlayerInventory::instance().OnUnlockChange.Add(
        engine::Delegate<void()>(this, &BabyBirdFlightLimiter::OnUnlockChange));
    subscribed_ = true;
  }
  // An unlock already owned at this point raises no new event, so the handler is called once
  // directly.
  OnUnlockChange();
}

void BabyBirdFlightLimiter::OnDestroy() {
  if (!subscribed_) return;
  PlayerInventory::instance().OnUnlockChange.Remove(
      engine::Delegate<void()>(this, &BabyBirdFlightLimiter::OnUnlockChange));
  subscribed_ = false;
}

void BabyBirdFlightLimiter::OnUnlockChange() {
  if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->RefreshBirdStats();
  SetEnabled(!PlayerInventory::instance().IsUnlocked(PlayerInventory::HIGH_BABY_STATS));
}

void BabyBirdFlightLimiter::EndRest() {
  if (FlyTo* follower = flyTo.Get()) follower->SetEnabled(true);
  restTimer.Clear();
}

void BabyBirdFlightLimiter::OnDisable() {
  if (!restTimer.IsSet()) return;
  FlyTo* follower = flyTo.Get();
  if (follower == nullptr) return;
  // Cleared before EndRest enables the follower, so it does not set off towards a target given
  // during the rest.
  follower->target = nullptr;
  EndRest();
}

bool BabyBirdFlightLimiter::InPlayersSight() const {
  const IVRModeManager* rig = IVRModeManager::instance();
  const engine::Transform* head = rig != nullptr ? rig->ActiveConfig().head.Get() : nullptr;
  if (head == nullptr) return false;
  const engine::Vector3 from = transform()->position();
  const engine::Vector3 towards = head->position() - from;
  const float distance = towards.magnitude();
  // The bird is at the head itself; returning here also avoids a division by zero below.
  if (distance <= 0.0f) return true;
  return !engine::Physics::Raycast(from, towards / distance, distance, lineOfSightCheck,
                                   engine::QueryTriggerInteraction::Ignore);
}

void BabyBirdFlightLimiter::Update() {
  FlyTo* follower = flyTo.Get();
  if (MainMenuBlocking) {
    flightTimer.Clear();
    if (restTimer.IsSet()) EndRest();
    return;
  }
  if (restTimer.IsSet()) {
    if (follower != nullptr) follower->target = nullptr;
    if (restTimer.finished()) EndRest();
    return;
  }
  if (follower == nullptr) return;
  // Returns without touching flightTimer, so a count already begun runs on and can end the flight
  // as soon as an ordinary target is back.
  if (const FlyToTarget* target = follower->target.Get(); target != nullptr && target->validWhenExhausted) return;

  FlyManeuversBase* maneuvers = flyManeuvers.Get();
  const bool flying = maneuvers != nullptr && maneuvers->flying();
  if (!InPlayersSight()) {
    flightTimer.Clear();
    return;
  }
  if (!flightTimer.IsSet()) {
    if (flying) flightTimer.Set(maxFlightSeconds);
    return;
  }
  if (!flying) {
    flightTimer.Clear();
    return;
  }
  if (!flightTimer.finished()) return;
  // The follower loses its target and is switched off before the fall, so it cannot steer the bird
  // back up. maneuvers is not null here, since flying was true.
  follower->target = nullptr;
  follower->SetEnabled(false);
  maneuvers->Fall();
  flightTimer.Clear();
  restTimer.Set(engine::Random::Range(restTimeMin, restTimeMax));
}

}  // namespace game
