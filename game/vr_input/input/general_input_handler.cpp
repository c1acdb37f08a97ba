/*
 * Turns the hands' menu, baton and map requests into game effects, working from the handler and
 * the running tool of a hand. Initialize puts PollGlobalInput on the updater's list, and a poll
 * then runs the menu, baton and map steps in that order, so a later step sees the tools an earlier
 * one left. The steps report through Record, which Summary later reads back. The handler object
 * outlives a world, so the reset hook clears its record and the registration flag.
 */
#include "game/vr_input/input/general_input_handler.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/options/options.h"
#include "game/core/updater/updater.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_inventory.h"
#include "game/ui/maps/megamap.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/inventory_item.h"
#include "game/world/items/item_manager.h"

namespace game {

namespace {

// The constant exists for its initializer, which registers the hook while the program's statics
// are set up. Without clearing the flag, Initialize would return early after a reset and the new
// world would not be polled.
const int resetHook = engine::World::AddResetHook([] {
  // The update list went with the world: the next start-up registers the step again.
  GeneralInputHandler::initialized = false;
  GeneralInputHandler::instance().ResetRecord();
});

HandHandlerBase* HandlerOf(const PlayerToolHand* hand) { return hand != nullptr ? hand->handHandler() : nullptr; }

// The hand's running tool when it is the grab tool.
PlayerGrabObject* GrabToolOf(const PlayerToolHand* hand) {
  if (hand == nullptr) return nullptr;
  PlayerHandTool* tool = hand->CurrentTool();
  return tool != nullptr && tool->IsA(PlayerGrabObject::StaticType()) ? static_cast<PlayerGrabObject*>(tool) : nullptr;
}

// The hand's grab tool holds the map.
bool HoldsMap(const PlayerToolHand* hand) {
  const PlayerGrabObject* grab = GrabToolOf(hand);
  if (grab == nullptr) return false;
  // The tool may hold a game object or a component, so both are brought back to the game object
  // before looking for the map. Anything else held counts as no map.
  const engine::Object* held = grab->HeldObject.Get();
  if (held == nullptr) return false;
  const engine::GameObject* go = nullptr;
  if (held->IsA(engine::GameObject::StaticType())) {
    go = static_cast<const engine::GameObject*>(held);
  } else if (held->IsA(engine::Component::StaticType())) {
    go = static_cast<const engine::Component*>(held)->gameObject();
  }
  return go != nullptr && go->GetComponent<Megamap>() != nullptr;
}

bool BirdOnHand() {
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  return bird != nullptr && bird->LandedOnHand();
}

}  // namespace

GeneralInputHandler& GeneralInputHandler::instance() {
  static GeneralInputHandler handler;
  return handler;
}

// Record stops storing at kMaxOutcomes, so with this reserve the list does not have to grow during
// a frame.
GeneralInputHandler::GeneralInputHandler() { outcomes_.reserve(kMaxOutcomes); }

void GeneralInputHandler::Initialize() {
  if (initialized) return;
  Updater* updater = Updater::instance();
  // Returning before the flag is set lets a later call try again once the updater exists.
  if (updater == nullptr) return;
  initialized = true;
  updater->AddUpdate([] { instance().PollGlobalInput(); });
}

std::string_view GeneralInputHandler::ActionName(Action action) {
  switch (action) {
    case Action::MenuToggled: return "menu toggled";
    case Action::BatonTakenOut: return "baton taken out";
    case Action::BatonCleared: return "baton put back";
    case Action::BatonPutAwayLater: return "baton put away after a delay";
    case Action::BatonRefused: return "baton toggle refused";
    case Action::MapSpawned: return "map spawned";
    case Action::MapRefused: return "map refused";
    case Action::kCount: break;
  }
  return "?";
}

std::string GeneralInputHandler::Summary() const {
  std::string out;
  for (size_t a = 0; a < counts_.size(); ++a) {
    if (counts_[a] == 0) continue;
    const auto action = static_cast<Action>(a);
    if (!out.empty()) out += ", ";
    out += fmt::format("{} {}", ActionName(action), counts_[a]);
    std::vector<std::string_view> reasons;
    // Reasons come from the stored outcomes while the count covers all of them, so a reason that
    // first appears after the list is full is counted but not named.
    for (const Outcome& o : outcomes_) {
      if (o.action != action || o.reason.empty()) continue;
      if (std::find(reasons.begin(), reasons.end(), o.reason) == reasons.end()) reasons.push_back(o.reason);
    }
    if (!reasons.empty()) out += fmt::format(" ({})", fmt::join(reasons, "; "));
  }
  return out.empty() ? "nothing" : out;
}

void GeneralInputHandler::ResetRecord() {
  outcomes_.clear();
  counts_.fill(0);
}

void GeneralInputHandler::Record(Action action, bool rightHand, std::string_view reason) {
  ++counts_[static_cast<size_t>(action)];
  // The outcome keeps a view of the reason, not a copy, so callers must pass text that lives as
  // long as the record, as the literals here do.
  if (outcomes_.size() < kMaxOutcomes) outcomes_.push_back({engine::Time::frameCount(), action, rightHand, reason});
}

void GeneralInputHandler::PollGlobalInput() {
  PollMenu();
  PollBaton();
  PollMap();
}

void GeneralInputHandler::PollMenu() {
  const HandHandlerBase* right = HandlerOf(PlayerToolHand::rightHand.Get());
  const HandHandlerBase* left = HandlerOf(PlayerToolHand::leftHand.Get());
  // Right asked first: a press on both hands in one frame toggles once.
  if ((right != nullptr && right->MenuToggleDown()) || (left != nullptr && left->MenuToggleDown())) {
    PanelUIRoot::ToggleDefaultPanel();
    Record(Action::MenuToggled, right != nullptr && right->MenuToggleDown());
  }
}

void GeneralInputHandler::PollBaton() {
  PlayerToolHand* hand = PlayerToolHand::rightHand.Get();
  const HandHandlerBase* handler = HandlerOf(hand);
  if (handler == nullptr) return;
  // With the inventory open the press is ignored and leaves no outcome, unlike the refusals below.
  if (PlayerInventoryUI::IsRootOpen() || !handler->BatonToggleDown()) return;
  if (PlayerToolMelee::BatonDisabled()) {
    Record(Action::BatonRefused, true, "the baton is disabled");
    return;
  }
  PlayerHandTool* current = hand->CurrentTool();
  if (current == nullptr || !current->IsA(PlayerToolMelee::StaticType())) {
    hand->SetHandTool<PlayerToolMelee>();
    const PlayerHandTool* now = hand->CurrentTool();
    if (now != nullptr && now->IsA(PlayerToolMelee::StaticType())) {
      Record(Action::BatonTakenOut, true);
    } else {
      Record(Action::BatonRefused, true, "the right hand could not take the baton");
    }
    return;
  }
  if (Options::GetOption(Options::BATON_BUTTON_TOGGLES) == 0) {
    Record(Action::BatonRefused, true, "the baton button does not put the baton away");
    return;
  }
  auto* baton = static_cast<PlayerToolMelee*>(current);
  const VRModeManager* manager = VRModeManager::instance();
  // Motion controllers put the baton back at once if it can stop. Other modes, and a world without
  // a manager, leave the timing to the baton, which is only asked here.
  if (manager != nullptr && manager->MotionMode()) {
    if (baton->CanStopTool()) {
      hand->ClearTool();
      Record(Action::BatonCleared, true);
    } else {
      Record(Action::BatonRefused, true, "the baton cannot stop now");
    }
  } else {
    baton->DelayedPutAway();
    Record(Action::BatonPutAwayLater, true);
  }
}

void GeneralInputHandler::PollMap() {
  const VRModeManager* manager = VRModeManager::instance();
  const bool gamepad = manager != nullptr && manager->GamepadMode();
  const bool motion = manager != nullptr && manager->MotionMode();
  PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  // In gamepad mode the request comes from the right hand; otherwise, also without a manager, it
  // comes from the left.
  PlayerToolHand* hand = gamepad ? right : PlayerToolHand::leftHand.Get();
  const HandHandlerBase* handler = HandlerOf(hand);
  if (handler == nullptr || !handler->TakeOutMap()) return;
  // The hand is known to exist here, so a missing right hand cannot match it by both being null.
  const bool asRight = hand == right;
  if (!PlayerInventory::instance().IsUnlocked(PlayerInventory::MAP)) {
    Record(Action::MapRefused, asRight, "the map is not unlocked");
    return;
  }
  if (HoldsMap(hand)) {
    Record(Action::MapRefused, asRight, "the map is already in that hand");
    return;
  }
  if (motion) {
    // The map could have gone to the right hand on an earlier request, while the bird sat on the
    // left, so that hand is checked too. In gamepad mode the check above already covered the right
    // hand.
    if (HoldsMap(right)) {
      Record(Action::MapRefused, true, "the map is already in the right hand");
      return;
    }
    if (BirdOnHand()) {
      // The bird sits on the left hand: the map goes to the right one.
      if (right == nullptr) {
        Record(Action::MapRefused, true, "the bird is on the hand and there is no right hand");
        return;
      }
      hand = right;
    }
  }
  // Clearing falls back to the hand's default tool, so the second look succeeds when that default
  // is the grab tool.
  if (GrabToolOf(hand) == nullptr) {
    hand->ClearTool();
    if (GrabToolOf(hand) == nullptr) {
      Record(Action::MapRefused, hand == right, "the hand has no grab tool");
      return;
    }
  }
  const ItemManager* items = ItemManager::instance();
  InventoryItem* map = items != nullptr ? items->mapItemPrefab.Get() : nullptr;
  if (map == nullptr) {
    Record(Action::MapRefused, hand == right, "there is no map item");
    return;
  }
  // The grab tool is looked up again because both the hand and its tool may have changed above.
  if (map->SpawnInHand(GrabToolOf(hand)) != nullptr) {
    Record(Action::MapSpawned, hand == right);
  } else {
    Record(Action::MapRefused, hand == right, "the grab tool could not take the map");
  }
}

}  // namespace game
