/*
 * Carries a placement from the press to the closing of the panel. The press sets the opening
 * animation trigger and hides the hint, the release opens the panel and then acts as if the hand
 * had gone, and the root's closing event brings animation and hint back. That event arrives
 * through the base's listening, which depends on rootUIAnchor being set. In between, the panel
 * filters with CanUseItem and passes the choice to UseItem.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction_placement.h"

#include <algorithm>

#include "engine/math/random.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/world/items/inventory_item.h"

namespace game {

void PlayerHandTriggerInventoryWorldInteractionPlacement::Describe(
    engine::TypeBuilder<PlayerHandTriggerInventoryWorldInteractionPlacement>& t) {
  t.Field("whiteList", &PlayerHandTriggerInventoryWorldInteractionPlacement::whiteList);
  t.Field("targets", &PlayerHandTriggerInventoryWorldInteractionPlacement::targets);
  t.Field("anim", &PlayerHandTriggerInventoryWorldInteractionPlacement::anim);
  t.Field("onHandPressedAnimTrigger", &PlayerHandTriggerInventoryWorldInteractionPlacement::onHandPressedAnimTrigger);
  t.Field("onCloseUIAnimTrigger", &PlayerHandTriggerInventoryWorldInteractionPlacement::onCloseUIAnimTrigger);
  t.Field("interactHintParent", &PlayerHandTriggerInventoryWorldInteractionPlacement::interactHintParent);
}

bool PlayerHandTriggerInventoryWorldInteractionPlacement::CanUseItem(const InventoryItem* item) {
  // Tested before the null check, so with an empty list even a null item is accepted.
  if (whiteList.empty()) return true;
  if (item == nullptr) return false;
  const InventoryItem* source = item->sourcePrefab.Get();
  return std::any_of(whiteList.begin(), whiteList.end(), [&](const engine::Ref<InventoryItem>& entry) {
    const InventoryItem* e = entry.Get();
    return e != nullptr && (e == item || e == source);
  });
}

void PlayerHandTriggerInventoryWorldInteractionPlacement::UseItem(const InventoryItem* item) {
  if (item == nullptr || targets.empty()) return;
  // The draw is used directly as an index, so it relies on Range leaving out its upper bound: two
  // targets give 0 or 1.
  const int at = engine::Random::Range(0, static_cast<int>(targets.size()));
  item->UseFromInventoryForPlacement(targets[static_cast<size_t>(at)].Get());
}

void PlayerHandTriggerInventoryWorldInteractionPlacement::HandEntered() {
  const PlayerInventoryUI* ui = PlayerInventoryUI::instance();
  if (ui != nullptr && ui->open && ui->UsingWorldInteraction()) return;
  PlayerHandTrigger::HandEntered();
}

void PlayerHandTriggerInventoryWorldInteractionPlacement::OnHandPressed(PlayerToolHand* pth) {
  PlayerHandTrigger::OnHandPressed(pth);
  if (engine::Animator* animator = anim.Get()) {
    // Clears a closing trigger still pending from the last round, so that the opening one is not
    // set beside it.
    animator->ResetTrigger(onCloseUIAnimTrigger);
    animator->SetTrigger(onHandPressedAnimTrigger);
  }
  if (engine::GameObject* hintParent = interactHintParent.Get()) hintParent->SetActive(false);
}

void PlayerHandTriggerInventoryWorldInteractionPlacement::OnHandPressRelease(PlayerToolHand* pth) {
  OpenInventoryPanel(pth);
  // Puts the highlights out although the hand is still listed in hands.
  HandLeft();
}

void PlayerHandTriggerInventoryWorldInteractionPlacement::OnRootClosed() {
  PlayerHandTriggerInventoryWorldInteraction::OnRootClosed();
  if (engine::Animator* animator = anim.Get()) {
    animator->ResetTrigger(onHandPressedAnimTrigger);
    animator->SetTrigger(onCloseUIAnimTrigger);
  }
  // HandLeft already ran at the press-release, and HandEntered lights nothing while the panel
  // serves a world interaction.
  hands.clear();
  if (engine::GameObject* hintParent = interactHintParent.Get()) hintParent->SetActive(true);
}

}  // namespace game
