/*
 * Turns trigger events into animator triggers, checking the player's hands for food at the moment
 * something enters. The collider itself is not examined, and food picked up or dropped afterwards
 * changes nothing until the next enter.
 */
#include "game/bird/companion/equipment/freakout_baby_bird.h"

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "game/bird/companion/feeding/bird_eat_object.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

void FreakoutBabyBird::Describe(engine::TypeBuilder<FreakoutBabyBird>& t) { t.Field("anim", &FreakoutBabyBird::anim); }

bool FreakoutBabyBird::HasFoodInHand(PlayerToolHand* hand) {
  auto* grab = hand != nullptr ? dynamic_cast<PlayerGrabObject*>(hand->CurrentTool()) : nullptr;
  PlayerPickupableObject* held = grab != nullptr ? grab->HeldPickup() : nullptr;
  if (held == nullptr || held->GetComponent<BirdEatObject>() == nullptr) return false;
  food = held;
  return true;
}

void FreakoutBabyBird::OnTriggerEnter(engine::Collider* /*other*/) {
  // The right hand is asked only when the left has no food, so with food in both hands the left
  // one is remembered.
  if (!HasFoodInHand(PlayerToolHand::leftHand.Get()) && !HasFoodInHand(PlayerToolHand::rightHand.Get())) {
    Trigger("freakout");
  }
}

void FreakoutBabyBird::OnTriggerExit(engine::Collider* /*other*/) {
  // Sent on each exit, even when food kept the chick calm and no freakout came before.
  Trigger("endfreakout");
  food.Reset();
}

void FreakoutBabyBird::Trigger(const char* trigger) const {
  if (engine::Animator* a = anim.Get()) {
    a->SetTrigger(trigger);
  } else {
    engine::Debug::LogError(fmt::format("FreakoutBabyBird '{}': no anim for the trigger \"{}\"", name(), trigger),
                            this);
  }
}

}  // namespace game
