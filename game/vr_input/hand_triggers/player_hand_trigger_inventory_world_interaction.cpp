/*
 * Opens the inventory panel for a trigger in the world when a pressed hand is released, passing
 * the trigger along as the panel's interaction. The tool in the hand is tested when the
 * interaction is validated and again before opening. With an anchor set, the panel root is placed
 * there and the trigger listens for its closing; OnRootClosed ends that subscription.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction.h"

#include "engine/ui/text_mesh.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/ui/panels/panel_ui_root.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/localization/localization_manager.h"

namespace game {

namespace {

bool GamepadControllerMode() {
  const VRModeManager* manager = VRModeManager::instance();
  return manager != nullptr && manager->GamepadMode();
}

bool BatonInHand(const PlayerToolHand* pth) {
  return pth != nullptr && dynamic_cast<const PlayerToolMelee*>(pth->CurrentTool()) != nullptr;
}

bool EmptyGrabTool(const PlayerToolHand* pth) {
  const auto* grab = pth != nullptr ? dynamic_cast<const PlayerGrabObject*>(pth->CurrentTool()) : nullptr;
  // Null covers both a missing hand and a hand with another tool.
  return grab != nullptr && !grab->HeldObject;
}

}  // namespace

void PlayerHandTriggerInventoryWorldInteraction::Describe(
    engine::TypeBuilder<PlayerHandTriggerInventoryWorldInteraction>& t) {
  t.Field("rootUIAnchor", &PlayerHandTriggerInventoryWorldInteraction::rootUIAnchor);
  t.Field("interactionNameLocString", &PlayerHandTriggerInventoryWorldInteraction::interactionNameLocString);
}

bool PlayerHandTriggerInventoryWorldInteraction::ToolAllowsInteraction(const PlayerToolHand* pth) {
  // An empty grab tool is accepted in either mode, the melee tool only in gamepad mode.
  return EmptyGrabTool(pth) || (GamepadControllerMode() && BatonInHand(pth));
}

bool PlayerHandTriggerInventoryWorldInteraction::IsValidInteraction(HandInteraction* h) {
  const PlayerToolHand* pth = h != nullptr ? h->ToolHand() : nullptr;
  if (GamepadControllerMode() && BatonInHand(pth)) return true;
  // For the grab tool, an inventory root that is already open makes the trigger invalid.
  return EmptyGrabTool(pth) && PlayerHandTrigger::IsValidInteraction(h) && !PlayerInventoryUI::IsRootOpen();
}

void PlayerHandTriggerInventoryWorldInteraction::OnHandPressRelease(PlayerToolHand* pth) { OpenInventoryPanel(pth); }

void PlayerHandTriggerInventoryWorldInteraction::OpenInventoryPanel(PlayerToolHand* pth) {
  if (!ToolAllowsInteraction(pth)) return;
  PlayerInventoryUI* ui = PlayerInventoryUI::instance();
  if (ui == nullptr) return;
  const bool anchored = static_cast<bool>(rootUIAnchor);
  ui->OpenInWorldInteractionMode(this, anchored);
  // Without an anchor nothing was moved or subscribed, so there is nothing to undo on closing.
  if (!anchored) return;
  PanelUIRoot* root = ui->panelRoot.Get();
  if (root == nullptr) return;
  root->SetWorldAnchor(rootUIAnchor.Get());
  // A second press while the panel is anchored here must not subscribe twice.
  engine::CallbackList<>::Callback closed(this, &PlayerHandTriggerInventoryWorldInteraction::OnRootClosed);
  if (!root->OnRootClosed.Contains(closed)) root->OnRootClosed.Add(closed);
  // Remembered so that the callback is removed from the very root it was added to.
  listenedRoot = root;
}

void PlayerHandTriggerInventoryWorldInteraction::OnRootClosed() {
  // The reference may be empty by now, in which case there is no list to leave.
  if (PanelUIRoot* root = listenedRoot.Get()) {
    root->OnRootClosed.Remove({this, &PlayerHandTriggerInventoryWorldInteraction::OnRootClosed});
  }
  listenedRoot.Reset();
}

bool PlayerHandTriggerInventoryWorldInteraction::SetInteractionName(engine::TextMesh* text) const {
  // False tells the caller that the text was left as it was.
  if (interactionNameLocString.empty() || text == nullptr) return false;
  text->SetText(platform::localization::LocalizationManager::GetTranslation(interactionNameLocString));
  return true;
}

}  // namespace game
