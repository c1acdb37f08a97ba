/*
 * Keeps the list of hands on a trigger and turns their buttons into presses and releases. A hand
 * arrives through OnStartActive and leaves through OnEndActive; in between, CheckInput or
 * GrabCheckInput reads its buttons and passes them to RouteInput, which reaches the virtual
 * PlayerToolHand forms through the HandInteraction overloads. The `hands` list is the shared
 * state: going from empty to filled and back runs HandEntered and HandLeft, and its pressed marks
 * decide whether a release counts.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/hints/highlight_base.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

namespace {

// The callback list is static and would outlive a world reset, so the hook empties it. The
// constant exists only so that its initializer registers the hook.
const int resetHook = engine::World::AddResetHook([] { PlayerHandTrigger::OnHandPressedEvent.Clear(); });

// The highlight gets `val` only while it is active and enabled; off always reaches it.
void SwitchHighlight(HighlightBase* highlight, bool val) {
  highlight->SetHighlight(val && highlight->isActiveAndEnabled());
}

}  // namespace

void PlayerHandTrigger::Describe(engine::TypeBuilder<PlayerHandTrigger>& t) {
  t.Field("validInUIPause", &PlayerHandTrigger::validInUIPause);
  t.Field("priority", &PlayerHandTrigger::priority);
  t.Field("highlights", &PlayerHandTrigger::highlights);
  t.Field("remoteHighlights", &PlayerHandTrigger::remoteHighlights);
  t.Field("interactiveHint", &PlayerHandTrigger::interactiveHint);
  t.Field("ignoreRaycast", &PlayerHandTrigger::ignoreRaycast);
  t.Field("hoverAnimTrigger", &PlayerHandTrigger::hoverAnimTrigger);
  t.Field("hoverAnimTriggerEnd", &PlayerHandTrigger::hoverAnimTriggerEnd);
  t.Field("useTriggerPhysicsEvenInFPS", &PlayerHandTrigger::useTriggerPhysicsEvenInFPS);
  t.Field("requireHeldObject", &PlayerHandTrigger::requireHeldObject);
  t.Field("enableFlags", &PlayerHandTrigger::enableFlags);
}

PlayerHandTrigger::PlayerHandTrigger() { hands.reserve(2); }

bool PlayerHandTrigger::TriggerFlagResult() const {
  const VRModeManager* manager = VRModeManager::instance();
  const bool gamepad = manager != nullptr && manager->GamepadMode();
  return HasFlag(enableFlags, gamepad ? TriggerEnableFlags::GAMEPADCONTROLS : TriggerEnableFlags::MOTIONCONTROLS);
}

// With no required objects a null hand passes. Otherwise a null at any step down to the held
// pickup refuses. A list that holds only missing entries still counts as a requirement and matches
// nothing.
bool PlayerHandTrigger::IsValidInteraction(HandInteraction* h) {
  if (!validInUIPause && PlayerInventoryUI::IsRootOpen() && engine::Time::timeScale() == 0.0f) return false;
  if (requireHeldObject.empty()) return true;
  const PlayerToolHand* hand = h != nullptr ? h->ToolHand() : nullptr;
  const auto* grab = hand != nullptr ? dynamic_cast<const PlayerGrabObject*>(hand->CurrentTool()) : nullptr;
  const PlayerPickupableObject* held = grab != nullptr ? grab->HeldPickup() : nullptr;
  return held != nullptr && MatchesRequiredObject(held);
}

// Compares identities in order: the object itself, then its pool template, and only for an object
// without a template its OtherPrefabData. Skipping null entries matters, since otherwise a missing
// entry would equal a null `madeFrom` and admit any such object.
bool PlayerHandTrigger::MatchesRequiredObject(const PlayerPickupableObject* held) const {
  const engine::GameObject* poolTemplate = held->MyPrefab();
  const PlayerPickupableObject* madeFrom = held->OtherPrefabData.Get();
  for (const engine::Ref<PlayerPickupableObject>& entry : requireHeldObject) {
    const PlayerPickupableObject* e = entry.Get();
    if (e == nullptr) continue;
    if (e == held) return true;
    if (poolTemplate != nullptr) {
      if (e->gameObject() == poolTemplate) return true;
    } else if (madeFrom == e) {
      return true;
    }
  }
  return false;
}

void PlayerHandTrigger::HandEntered() {
  SetHighlight(true);
  SetInteractive(true);
}

void PlayerHandTrigger::HandLeft() {
  SetHighlight(false);
  SetInteractive(false);
}

void PlayerHandTrigger::OnHandPressed(PlayerToolHand* pth) {
  if (!OnHandPressedEvent.Empty()) OnHandPressedEvent.Invoke();
  for (HandEntry& entry : hands) {
    if (entry.hand.Get() == pth) entry.pressed = true;
  }
}

// The mark is cleared before OnHandPressRelease, so a release made from inside that call finds
// nothing pressed. Returning right after it also keeps the loop off `hands`, which the call may
// change, for instance by disabling the trigger.
bool PlayerHandTrigger::OnHandReleased(PlayerToolHand* pth) {
  for (HandEntry& entry : hands) {
    if (entry.hand.Get() == pth && entry.pressed) {
      entry.pressed = false;
      OnHandPressRelease(pth);
      return true;
    }
  }
  return false;
}

void PlayerHandTrigger::CheckInput(HandInteraction* h, HandHandlerBase* handler) {
  if (handler == nullptr) return;
  RouteInput(h, handler->WorldInteractDown(), InteractOnButtonHeld() && handler->WorldInteract(),
             handler->WorldInteractUp());
}

void PlayerHandTrigger::GrabCheckInput(HandInteraction* h, HandHandlerBase* handler) {
  if (handler == nullptr) return;
  RouteInput(h, handler->GrabHoldDown(), InteractOnButtonHeld() && handler->GrabHold(), handler->GrabHoldUp());
}

// Press comes before release, so that a tap that goes down and up within one frame marks the hand
// and then fires its release; the other order would drop the release and leave the hand marked.
void PlayerHandTrigger::RouteInput(HandInteraction* h, bool down, bool held, bool up) {
  if (down || held) OnHandPressed(h);
  if (up) OnHandReleased(h);
}

void PlayerHandTrigger::OnStartActive(HandInteraction* h) {
  if (h == nullptr) return;
  const bool wasEmpty = hands.empty();
  PlayerToolHand* hand = h->ToolHand();
  if (!HasHand(hand)) hands.push_back(HandEntry{hand, false});
  // Runs after the hand is listed, so an override of HandEntered can find it in `hands`.
  if (wasEmpty) HandEntered();
  if (!hoverAnimTrigger.empty()) {
    if (HandAnimator* anim = h->Anim()) anim->SetHandHoverTriggerOverride(hoverAnimTrigger);
  }
}

void PlayerHandTrigger::OnEndActive(HandInteraction* h) {
  if (h == nullptr) return;
  // DisableTrigger may have emptied the list and run HandLeft already; this flag keeps a later
  // OnEndActive from running it twice.
  const bool wasListed = !hands.empty();
  const PlayerToolHand* hand = h->ToolHand();
  for (size_t i = hands.size(); i-- > 0;) {
    if (hands[i].hand.Get() == hand) hands.erase(hands.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (wasListed && hands.empty()) HandLeft();
  // Either name is enough, since a pose set on arrival has to be cleared even when no end trigger
  // is named.
  if (!hoverAnimTriggerEnd.empty() || !hoverAnimTrigger.empty()) {
    if (HandAnimator* anim = h->Anim()) anim->ClearHandHoverTriggerOverride(hoverAnimTriggerEnd);
  }
}

void PlayerHandTrigger::OnHandPressed(HandInteraction* h) { OnHandPressed(h != nullptr ? h->ToolHand() : nullptr); }

bool PlayerHandTrigger::OnHandReleased(HandInteraction* h) {
  return OnHandReleased(h != nullptr ? h->ToolHand() : nullptr);
}

void PlayerHandTrigger::SetHighlight(bool val) {
  for (const engine::Ref<HighlightBase>& entry : highlights) {
    if (HighlightBase* highlight = entry.Get()) SwitchHighlight(highlight, val);
  }
  for (GlobalReference::GlobalReferenceField& remote : remoteHighlights) {
    if (HighlightBase* highlight = remote.Get<HighlightBase>()) SwitchHighlight(highlight, val);
  }
}

void PlayerHandTrigger::SetInteractive(bool val) {
  if (InteractiveHint* hint = interactiveHint.Get()) hint->SetInteractive(val);
}

void PlayerHandTrigger::EnableTrigger() {
  if (InteractiveHint* hint = interactiveHint.Get()) hint->gameObject()->SetActive(true);
}

// Pending presses are dropped without OnHandPressRelease. The list is emptied first, so HandLeft
// already sees no hands.
void PlayerHandTrigger::DisableTrigger() {
  if (!hands.empty()) {
    hands.clear();
    HandLeft();
  }
  if (InteractiveHint* hint = interactiveHint.Get()) hint->gameObject()->SetActive(false);
}

bool PlayerHandTrigger::HasHand(const PlayerToolHand* pth) const {
  return std::any_of(hands.begin(), hands.end(), [pth](const HandEntry& e) { return e.hand.Get() == pth; });
}

bool PlayerHandTrigger::IsPressedBy(const PlayerToolHand* pth) const {
  return std::any_of(hands.begin(), hands.end(),
                     [pth](const HandEntry& e) { return e.hand.Get() == pth && e.pressed; });
}

}  // namespace game
