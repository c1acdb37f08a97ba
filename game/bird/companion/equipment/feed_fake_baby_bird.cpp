/*
 * Forbids the player to eat through PlayerEatableObject's statics from the moment the chick is
 * enabled until it is destroyed, and carries out one feeding. FeedBird sets done first, then
 * triggers the animation, empties both hands of food and switches the listed objects off. A
 * missing animator, hand or listed object skips only its own step.
 */
#include "game/bird/companion/equipment/feed_fake_baby_bird.h"

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "game/bird/companion/feeding/bird_eat_object.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/interactables/player_eatable_object.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

void FeedFakeBabyBird::Describe(engine::TypeBuilder<FeedFakeBabyBird>& t) {
  t.Field("anim", &FeedFakeBabyBird::anim);
  t.Field("thingsToTurnOff", &FeedFakeBabyBird::thingsToTurnOff);
  t.Field("dropFoodReturnTarget", &FeedFakeBabyBird::dropFoodReturnTarget);
  t.Field("done", &FeedFakeBabyBird::done);
  t.Method("FeedBird", &FeedFakeBabyBird::FeedBird);
}

void FeedFakeBabyBird::OnEnable() {
  PlayerEatableObject::CanEat = false;
  if (const engine::Transform* target = dropFoodReturnTarget.Get()) {
    // Read when the chick is enabled; a target moved later counts only at the next enabling.
    PlayerEatableObject::CantEatReturnTarget = target->position();
  } else {
    engine::Debug::LogError(
        fmt::format("FeedFakeBabyBird '{}': no dropFoodReturnTarget; refused food goes back where it went before",
                    name()),
        this);
  }
}

void FeedFakeBabyBird::OnDestroy() { PlayerEatableObject::CanEat = true; }

void FeedFakeBabyBird::FeedBird() {
  if (done) return;
  done = true;
  if (engine::Animator* a = anim.Get()) {
    a->SetTrigger("eat");
  } else {
    engine::Debug::LogError(fmt::format("FeedFakeBabyBird '{}': no anim to play \"eat\" on", name()), this);
  }
  ClearFoodFromHand(PlayerToolHand::leftHand.Get());
  ClearFoodFromHand(PlayerToolHand::rightHand.Get());
  for (const engine::Ref<engine::GameObject>& thing : thingsToTurnOff) {
    if (engine::GameObject* go = thing.Get()) go->SetActive(false);
  }
}

void FeedFakeBabyBird::ClearFoodFromHand(PlayerToolHand* hand) {
  if (hand == nullptr) return;
  // The grab tool is looked up by type among the hand's tools, whereas FreakoutBabyBird accepts it
  // only as the current tool. A null at any stage carries through to held and ends the call
  // without effect.
  auto* grab = dynamic_cast<PlayerGrabObject*>(hand->FindTool(&PlayerGrabObject::StaticType()));
  PlayerPickupableObject* held = grab != nullptr ? grab->HeldPickup() : nullptr;
  if (held != nullptr && held->GetComponent<BirdEatObject>() != nullptr) held->Destroy();
}

}  // namespace game
