/*
 * Runs a hand's grab tool once per frame, turning the handler's button answers, the bird's state
 * and the held object into a decision to take, stow, drop, feed, stroke or heal. Pickup fills
 * HeldObject, and FramePass empties it through ReleaseHeldObject once the pickup has agreed to go.
 * One timer delays a release, one holds the pass back during a feed, and a third keeps an empty
 * hand off the bird for a while after a release. The steps of FramePass depend on their order,
 * since several of them return early.
 */
#include "game/vr_input/hands/player_grab_object.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/health/bird_heal_on_touch.h"
#include "game/bird/companion/interactables/bird_accept_item.h"
#include "game/bird/companion/interactables/bird_accept_item_area.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/peck_target.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/scenes/preallocations.h"
#include "game/core/timers/time_manager.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_inventory.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_pouch.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_backpack.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

namespace {

// The bird, read through the active brain each time: no bird is not perched, not pettable, not
// pecking and not turning.
FlyingPetBrain* Bird() { return FlyingPetBrain::pet.Get(); }
bool BirdOnHand() {
  const FlyingPetBrain* bird = Bird();
  return bird != nullptr && bird->LandedOnHand();
}
bool BirdCanPet() {
  const FlyingPetBrain* bird = Bird();
  return bird != nullptr && bird->CanPet();
}
bool BirdPecking() {
  const FlyingPetBrain* bird = Bird();
  return bird != nullptr && bird->Pecking();
}
// Null both without a bird and with a bird that reports no perch, so the perch helpers below need
// only one test.
IPerch* BirdPerch() {
  const FlyingPetBrain* bird = Bird();
  return bird != nullptr ? bird->Perch() : nullptr;
}
bool BirdFixedTurning() {
  const IPerch* perch = BirdPerch();
  return perch != nullptr && perch->IsFixedTurning();
}
// Without a perch the answer is 0, which would pass the kBirdFacingDegrees test, so FramePass asks
// for the angle only after it has found the bird on the hand.
float BirdDefaultAngle() {
  const IPerch* perch = BirdPerch();
  return perch != nullptr ? perch->CalculateDefaultAngle() : 0.0f;
}
void TurnBirdToDefault() {
  if (IPerch* perch = BirdPerch()) perch->ReallyForceQuickTurnToDefault();
}
BirdDamageable* BirdHealth() {
  FlyingPetBrain* bird = Bird();
  return bird != nullptr ? bird->damageable.Get() : nullptr;
}
// No bird counts as no damage, so the salve checks, which ask for more than 0, fail without a
// separate test.
float BirdDamage() {
  const BirdDamageable* health = BirdHealth();
  return health != nullptr ? health->damageTaken() : 0.0f;
}
PlayerPickupableObject* PickupOf(engine::GameObject* go) {
  return go != nullptr ? go->GetComponent<PlayerPickupableObject>() : nullptr;
}
// The pickup in the bird's beak, or none.
PlayerPickupableObject* BirdHeldObject() {
  const FlyingPetBrain* bird = Bird();
  const BirdPickupableObject* held = bird != nullptr ? bird->HeldObject() : nullptr;
  return held != nullptr ? PickupOf(held->gameObject()) : nullptr;
}

bool GamepadMode() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->GamepadMode();
}
bool MotionMode() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->MotionMode();
}

// The held object, offered to the backpack and else dropped by trigger-up: true when either took it.
bool StowOrDrop(PlayerPickupableObject* held) { return held != nullptr && (held->OnBackpack() || held->OnTriggerUp()); }

// A bird-accept component of the held object that lies inside a matching hand-over area.
BirdAcceptItem* AcceptorInArea(PlayerPickupableObject* held) {
  // The area test uses the acceptor's own position, not the hand's. Null stands alike for no held
  // object, no acceptor, no areas and an item outside its area.
  BirdAcceptItem* accept = held != nullptr ? held->GetComponent<BirdAcceptItem>() : nullptr;
  BirdAcceptItemArea* areas = BirdAcceptItemArea::instance.Get();
  if (accept == nullptr || areas == nullptr) return nullptr;
  return areas->InArea(accept->transform()->position(), accept->AcceptAreaType()) ? accept : nullptr;
}

}  // namespace

// Binds the scene-set fields to the names scene data uses, so a string changed here no longer
// matches existing scenes. The held object and the timers are run-time state and are left out.
void PlayerGrabObject::Describe(engine::TypeBuilder<PlayerGrabObject>& t) {
  t.Field("radius", &PlayerGrabObject::radius);
  t.Field("strokeTool", &PlayerGrabObject::strokeTool);
  t.Field("layerMask", &PlayerGrabObject::layerMask);
  t.Field("isBatonHand", &PlayerGrabObject::isBatonHand);
  t.Field("isGamepadHand", &PlayerGrabObject::isGamepadHand);
  t.Field("healingSalveItem", &PlayerGrabObject::healingSalveItem);
  t.Field("releaseObjectTime", &PlayerGrabObject::releaseObjectTime);
}

void PlayerGrabObject::Awake() {
  PlayerHandTool::Awake();
  // GetBackpack squares the radius, so -0.25 would reach as far as 0.25 there. At 0 its strict
  // comparison finds no backpack at all.
  if (radius < 0.0f) {
    engine::Debug::LogError(
        fmt::format("PlayerGrabObject: '{}' has a negative radius ({}); taken as 0", name(), radius), this);
    radius = 0.0f;
  }
  if (releaseObjectTime < 0.0f) {
    engine::Debug::LogError(
        fmt::format("PlayerGrabObject: '{}' has a negative release time ({}); taken as 0", name(), releaseObjectTime),
        this);
    releaseObjectTime = 0.0f;
  }
}

HandHandlerBase* PlayerGrabObject::Handler() const {
  const PlayerToolHand* hand = myHand();
  return hand != nullptr ? hand->handHandler() : nullptr;
}

// Null does not mean an empty hand: HeldObject may name an object that carries no pickup. Callers
// test HeldObject to learn whether the hand is full and this result to learn whether there is
// something to stow or drop.
PlayerPickupableObject* PlayerGrabObject::HeldPickup() const {
  engine::Object* held = HeldObject.Get();
  if (held == nullptr) return nullptr;
  if (held->IsA(PlayerPickupableObject::StaticType())) return static_cast<PlayerPickupableObject*>(held);
  if (held->IsA(engine::GameObject::StaticType())) return PickupOf(static_cast<engine::GameObject*>(held));
  if (held->IsA(engine::Component::StaticType())) {
    return static_cast<engine::Component*>(held)->GetComponent<PlayerPickupableObject>();
  }
  return nullptr;
}

void PlayerGrabObject::SetHandOverHead(bool value) const {
  const PlayerToolHand* hand = myHand();
  if (HandAnimator* anim = hand != nullptr ? hand->Anim() : nullptr) anim->SetHandOverHead(value);
}

void PlayerGrabObject::SetDropHighlight(bool highlight) { PlayerInventoryUI::SetDropHighlight(highlight, this); }

// The frame number matches only during the frame that started a feed. That lets the stroking tool
// take over the hand while the food is still held; from the next frame on, a full hand refuses
// again.
bool PlayerGrabObject::CanStopTool() const { return !HeldObject || feedTime == engine::Time::frameCount(); }

void PlayerGrabObject::StartTool() {
  PlayerHandTool::StartTool();
  FramePass();
}

void PlayerGrabObject::StopTool() {
  PlayerHandTool::StopTool();
  SetHandOverHead(false);
  SetDropHighlight(false);
}

void PlayerGrabObject::Update() { FramePass(); }

// Repeats the guards of Pickup because the swipe plays first and should not play for a blocked or
// full hand. The swipe distance is measured before Pickup, which hands the object this tool's
// transform.
void PlayerGrabObject::StartPickup(PlayerPickupableObject* ppo) {
  if (ppo == nullptr || HasBlocker() || HeldObject) return;
  if (!ppo->skipSwipe) {
    const PlayerToolHand* hand = myHand();
    if (HandAnimator* anim = hand != nullptr ? hand->Anim() : nullptr) {
      anim->SwipeGrab(engine::Vector3::Distance(transform()->position(), ppo->transform()->position()));
    }
  }
  Pickup(ppo);
}

void PlayerGrabObject::Pickup(PlayerPickupableObject* ppo) {
  if (ppo == nullptr || HasBlocker()) return;
  if (HeldObject || !ppo->CanPickup()) return;
  // Set before the pickup is told, so code that runs inside its Pickup already finds this tool
  // holding it.
  HeldObject = ppo;
  ppo->Pickup(this, transform());
  // Tells the next pass that the current grab press has been spent on this object.
  ignoreGrabItemDownFrame = true;
}

// Takes the needle without the swipe. A null pickup is allowed here, since Pickup turns it away.
void PlayerGrabObject::StartPluck(PlayerPickupableObject* ppo) {
  if (HasBlocker() || HeldObject) return;
  Pickup(ppo);
}

// Drops only the reference, because the other hand now has the object. Unlike ReleaseHeldObject it
// does not start the time in which the bird is ignored.
void PlayerGrabObject::SwitchPickupHands(PlayerPickupableObject* ppo) {
  if (HasBlocker()) return;
  if (ppo != nullptr && HeldPickup() == ppo) HeldObject.Reset();
}

// Clears this tool's own record and does not call the pickup. FramePass calls it after OnBackpack
// or OnTriggerUp has returned true, so an object that refuses both stays in the hand.
void PlayerGrabObject::ReleaseHeldObject() {
  ignoreBirdTimer.Set(kIgnoreBirdTime);
  releaseObjectTimer.Clear();
  HeldObject.Reset();
}

void PlayerGrabObject::StartRelease() {
  PlayerPickupableObject* held = HeldPickup();
  if (!HeldObject) return;
  ignoreBirdTimer.Set(kIgnoreBirdTime);
  if (held == nullptr) {
    // An object that is no pickup has nothing to prepare; its release will refuse it.
    releaseObjectTimer.Set(releaseObjectTime);
    return;
  }
  // An override of 0 or more wins, and a negative one means none. With the default of 0.5, an
  // override of -1 waits 0.5 seconds, 0.2 waits 0.2, and 0 is due at the next pass.
  releaseObjectTimer.Set(held->releaseTimerOverride >= 0.0f ? held->releaseTimerOverride : releaseObjectTime);
  held->PrepareForRelease();
}

// True means the frame pass may go on. While the bird, the food and a perch that is not in a fixed
// turn are all there, it answers false until the timer ends and then orders the peck. If one of
// them is missing, the feed ends without a peck.
bool PlayerGrabObject::CheckGiveObjectTimer(bool instantPeck) {
  if (!givingObjectToBirdGamepadTimer.IsSet()) return true;
  FlyingPetBrain* bird = Bird();
  PlayerPickupableObject* held = HeldPickup();
  PeckTarget* target = held != nullptr ? held->GetComponent<PeckTarget>() : nullptr;
  if (bird != nullptr && target != nullptr && !BirdFixedTurning()) {
    if (!givingObjectToBirdGamepadTimer.finished()) return false;
    bird->PeckNow(target, true, instantPeck);
  }
  givingObjectToBirdGamepadTimer.Clear();
  return true;
}

PlayerBackpack* PlayerGrabObject::GetBackpack() const {
  if (!MotionMode()) return nullptr;
  const engine::Collider* collider = PlayerBackpack::BackpackCollider.Get();
  if (collider == nullptr) return nullptr;
  const engine::Vector3 here = transform()->position();
  const engine::Vector3 closest = collider->ClosestPoint(here);
  // Squares are compared, so no root is needed. With a radius of 0.2, a collider 0.1 away gives
  // 0.01 against 0.04 and is in reach, while one 0.3 away gives 0.09 and is not.
  if ((closest - here).sqrMagnitude() >= radius * radius) return nullptr;
  return collider->GetComponent<PlayerBackpack>();
}

bool PlayerGrabObject::CheckInventoryPanelDrop() const {
  if (!MotionMode()) return false;
  const PlayerInventoryUI* ui = PlayerInventoryUI::instance();
  if (ui == nullptr || !PlayerInventoryUI::IsOpen()) return false;
  const engine::Collider* target = ui->returnItemCollider.Get();
  if (target == nullptr) return false;
  const engine::Transform* parent = transform()->parent();
  const engine::Vector3 forward = parent != nullptr ? parent->forward() : transform()->forward();
  // The ray starts one unit behind the hand, so a panel that the hand has just reached or slightly
  // passed still lies ahead of the origin.
  const engine::Vector3 origin = transform()->position() - forward;
  // For a panel in the world, 1.04 covers the one unit back to the hand and 0.04 beyond it, so the
  // hand has to be practically at the panel. Otherwise the long ray lets the hand point at it from
  // afar.
  const float length = PanelUIRoot::usingWorldAnchor || ui->UsingWorldInteraction() ? 1.04f : 1000.0f;
  engine::RaycastHit hit;
  return target->Raycast(origin, forward, hit, length);
}

StrokePet* PlayerGrabObject::FindStrokePet() const {
  auto& buffer = Preallocations::instance().colliderArray;
  // The buffer is shared, so only its first n entries belong to this query and the result must be
  // used at once. Trigger colliders are included on purpose.
  const int n = engine::Physics::OverlapSphereNonAlloc(transform()->position(), radius, buffer, layerMask,
                                                       engine::QueryTriggerInteraction::Collide);
  for (int i = 0; i < n; ++i) {
    if (buffer[i] == nullptr) continue;
    if (StrokePet* pet = buffer[i]->GetComponent<StrokePet>()) return pet;
  }
  return nullptr;
}

// Works through the numbered steps in order. A return ends the pass for this frame, so moving a
// step changes which action wins when several buttons or conditions hold together. The held pickup
// is looked up anew in the steps because an earlier one may have let it go.
void PlayerGrabObject::FramePass() {
  // 1. A press that took an object this pass does not count again on the next.
  const bool tookObjectLastPass = ignoreGrabItemDownFrame;
  ignoreGrabItemDownFrame = false;

  // 2. Blocked: let go of what is held and do nothing else.
  if (HasBlocker()) {
    // LetGo is used rather than OnTriggerUp, so the pickup gets no chance to refuse. The pending
    // release is cleared as well, or it could fire after the blocker has gone.
    if (PlayerPickupableObject* held = HeldPickup()) held->LetGo();
    releaseObjectTimer.Clear();
    SetHandOverHead(false);
    return;
  }

  // 3. A gamepad feed still waits for the bird.
  if (!CheckGiveObjectTimer(false)) {
    SetDropHighlight(false);
    return;
  }

  HandHandlerBase* handler = Handler();
  if (handler == nullptr) return;
  const bool motionControls = handler->IsMotionControls();
  const bool birdOnHand = BirdOnHand();

  // 4. Not the gamepad hand while a gamepad mode is active or the bird sits on the hand: stow or
  // drop what is held, nothing else.
  if (!isGamepadHand && (GamepadMode() || birdOnHand)) {
    if (StowOrDrop(HeldPickup())) ReleaseHeldObject();
    return;
  }

  // 5. A pending release whose delay is over.
  if (releaseObjectTimer.SetAndFinished()) {
    ignoreBirdTimer.Set(kIgnoreBirdTime);
    releaseObjectTimer.Clear();
    if (PlayerPickupableObject* held = HeldPickup()) {
      if (held->OnBackpack()) {
        PlayerHandTriggerPouch::GamepadPutItem();
        ReleaseHeldObject();
      } else if (held->OnTriggerUp()) {
        ReleaseHeldObject();
      }
    }
  }

  // 6. The baton button: stow or drop what is held, then switch to the baton.
  if (isBatonHand && (handler->UseBatonDown() || handler->UseWhipDown()) && !PlayerToolMelee::BatonDisabled() &&
      TimeManager::instance().timeScale() != 0.0f && !PlayerInventoryUI::IsRootOpen()) {
    // Skipped when the hand can already stop, that is, when it is empty or a feed began this
    // frame. The second test below then finds out whether the object really went; if it did not,
    // the grab tool stays.
    if (!CanStopTool() && StowOrDrop(HeldPickup())) ReleaseHeldObject();
    if (CanStopTool()) {
      if (PlayerToolHand* hand = myHand()) hand->SetHandTool<PlayerToolMelee>();
      return;
    }
  }

  // 7. The salve heals the bird while the bird button is held (non-motion controls).
  if (!motionControls) {
    PlayerPickupableObject* held = HeldPickup();
    BirdHealOnTouch* salve = held != nullptr ? held->GetComponent<BirdHealOnTouch>() : nullptr;
    const PlayerToolHand* hand = myHand();
    HandAnimator* anim = hand != nullptr ? hand->Anim() : nullptr;
    // The else branch runs on each other pass, so the animation ends as soon as the button, the
    // salve or the damage is gone.
    if (handler->BirdInteract() && salve != nullptr && BirdDamage() > 0.0f) {
      if (anim != nullptr) anim->SetHealSalve(true);
      salve->ApplyHeal();
    } else if (anim != nullptr) {
      anim->SetHealSalve(false);
    }
  }

  // 8. Bird care with an empty hand.
  if (!HeldObject && strokeTool && birdOnHand && givingObjectToBirdGamepadTimer.UnsetOrFinished() &&
      ignoreBirdTimer.UnsetOrFinished()) {
    if (motionControls) {
      // A grip of 0.5 counts as an open hand and 0.9 as a closed one. A closed hand goes on to the
      // later steps.
      if (BirdCanPet() && handler->GripValue() < kStrokeGripValue) {
        if (StrokePet* pet = FindStrokePet()) {
          strokeTool->StartStroke(pet);
          return;
        }
      }
    } else {
      InventoryItem* salveItem = healingSalveItem.Get();
      const bool salveUsable =
          salveItem != nullptr && BirdDamage() > 0.0f && PlayerInventory::instance().GetItemCount(salveItem) > 0;
      if (handler->BirdInteractDown()) {
        BirdDamageable* health = BirdHealth();
        // Needles come before salve and stroking, and the return keeps the same press from doing
        // those too.
        if (health != nullptr && health->needleCount() > 0) {
          TurnBirdToDefault();
          StartPluck(PickupOf(health->GetNeedle()));
          return;
        }
        if (salveUsable) salveItem->UseFromInventoryPrefab(PlayerToolHand::rightHand.Get(), transform()->position());
      }
      // BirdOnHand is true only for an existing bird, which is why Bird() is used here without a
      // null test.
      const StrokePet* pet = Bird()->strokePet.Get();
      if (handler->BirdInteract() && BirdCanPet() && (pet == nullptr || !pet->stroking()) && !salveUsable) {
        // At 4.9 degrees the stroke starts; at 5.1 the bird is told to turn instead, and a button
        // that stays down asks again on the next pass.
        if (std::fabs(BirdDefaultAngle()) < kBirdFacingDegrees && !BirdFixedTurning() && !BirdPecking()) {
          strokeTool->StartGamepadStroke();
        } else {
          TurnBirdToDefault();
        }
        return;
      }
    }
  }

  // 9. Reaching into the backpack with an empty hand toggles the inventory panel.
  if (!HeldObject && handler->WorldInteractDown() && GetBackpack() != nullptr) {
    if (PlayerInventoryUI* ui = PlayerInventoryUI::instance()) ui->Toggle();
  }

  // 10. The grab press.
  bool grabPress = false;
  if (!tookObjectLastPass) {
    // The bird button counts as a grab press only while the perched bird carries a pickup. As it
    // is not GrabItemDown, it cannot start a release of something already held.
    grabPress = handler->GrabItemDown() || (birdOnHand && BirdHeldObject() != nullptr && handler->BirdInteractDown());
  }

  // 11. Stow, whatever the last pass took.
  if (handler->StowItemDown() && HeldObject && !releaseObjectTimer.IsSet()) StartRelease();

  // 12. Holding, using and dropping.
  bool highlight = false;
  if (grabPress || handler->HoldItem()) {
    PlayerPickupableObject* held = HeldPickup();
    if (!HeldObject) {
      if (grabPress && birdOnHand && !PlayerInventoryUI::IsRootOpen()) {
        if (PlayerPickupableObject* beak = BirdHeldObject()) StartPickup(beak);
      }
    } else if (!handler->GrabItemDown() || (held != nullptr && held->GamepadUse())) {
      // Reached when the grab button was not newly pressed or the pickup used the press up itself.
      // The object stays, and the panel lights up if the hand is over it.
      highlight = motionControls && CheckInventoryPanelDrop();
    } else if (!releaseObjectTimer.IsSet()) {
      StartRelease();
    }
  } else if (HeldObject && motionControls) {
    PlayerPickupableObject* held = HeldPickup();
    if (GetBackpack() != nullptr && held != nullptr && held->OnBackpack()) {
      ReleaseHeldObject();
    } else {
      if (PlayerInventoryUI::IsOpen() && CheckInventoryPanelDrop() && held != nullptr && held->OnBackpack()) {
        ReleaseHeldObject();
      }
      // HeldObject is tested again because the panel offer above may just have emptied the hand.
      if (HeldObject && handler->HoldItemUp()) {
        if (BirdAcceptItem* accept = AcceptorInArea(HeldPickup())) {
          accept->AcceptItem();
        } else {
          // A trigger under the hand sees the release first, and may take the object.
          const PlayerToolHand* hand = myHand();
          HandInteraction* interaction = hand == nullptr      ? nullptr
                                         : hand->IsLeftHand() ? HandInteraction::leftHand.Get()
                                                              : HandInteraction::rightHand.Get();
          if (interaction != nullptr) interaction->PreDropCheck();
          // Read again because the trigger may have taken the object during PreDropCheck; the old
          // pointer must not be dropped a second time.
          held = HeldPickup();
          if (held != nullptr && held->OnTriggerUp()) ReleaseHeldObject();
        }
      }
    }
  }

  // 13. Giving to the bird.
  PlayerPickupableObject* given = HeldPickup();
  if (handler->BirdInteractDown() && given != nullptr && givingObjectToBirdGamepadTimer.UnsetOrFinished()) {
    PlayerPickupableObject* held = given;
    // Looked up only in motion mode; otherwise the item goes straight to the drop and feed cases.
    BirdAcceptItem* accept = MotionMode() ? AcceptorInArea(held) : nullptr;
    PeckTarget* food = held->GetComponent<PeckTarget>();
    if (accept != nullptr) {
      accept->AcceptItem();
    } else if (held->dropOnBirdInteraction) {
      if (StowOrDrop(held)) ReleaseHeldObject();
    } else if (birdOnHand && food != nullptr && GamepadMode() && !BirdFixedTurning() && !BirdPecking() &&
               food->CanPeckGamepad()) {
      if (std::fabs(BirdDefaultAngle()) < kBirdFacingDegrees) {
        // Must be set before StartGamepadFeed, which may switch the hand to the stroking tool:
        // CanStopTool compares this number with the current frame while the food is still held.
        feedTime = engine::Time::frameCount();
        if (strokeTool) strokeTool->StartGamepadFeed(food->gamepadGiveToBirdTrigger, food->animTrigger);
        // From the next pass on, step 3 waits for this timer and then orders the peck.
        givingObjectToBirdGamepadTimer.Set(food->GamepadGiveToBirdTime);
      } else {
        TurnBirdToDefault();
      }
    }
  }

  // 14. The hand rises over the head while the bird button is held in a gamepad mode.
  {
    const PlayerPickupableObject* held = HeldPickup();
    // The perch is asked again instead of using birdOnHand, so a change made during this pass
    // counts.
    SetHandOverHead(GamepadMode() && handler->BirdInteract() && !BirdOnHand() &&
                    (held == nullptr || !held->blockHandRaise));
  }

  // 15.
  SetDropHighlight(highlight);
}

}  // namespace game
